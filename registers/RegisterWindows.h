#pragma once

class WindowFactories;

// Fábricas das janelas de cadastro, pelo nome da classe. Cada janela recebe o
// número do módulo que o módulo de dados guarda na criação (o do item de menu
// que a abriu: TfrmPrincipal::CriarJanela o acerta antes de criar).
void registerRegisterWindows(WindowFactories& factories);
