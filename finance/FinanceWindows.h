#pragma once

class WindowFactories;

// Janelas do financeiro abertas pelo menu (Controle > Contas a Pagar).
void registerFinanceWindows(WindowFactories& factories);
