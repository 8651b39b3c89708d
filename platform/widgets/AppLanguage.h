#pragma once

class QApplication;

// Idioma e aparência comuns aos três programas: as traduções do próprio Qt
// para o português do Brasil (menus das janelas internas, diálogos de
// arquivo, impressão e página, menus de contexto) e um estilo que desenha o
// quadro de foco nos botões, para quem anda pelos campos com Enter.
void applyAppLanguageAndStyle(QApplication& app);
