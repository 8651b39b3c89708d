#pragma once

class WindowFactories;

// Janelas do menu Relatórios (módulos 15 a 20).
void registerReportWindows(WindowFactories& factories);
