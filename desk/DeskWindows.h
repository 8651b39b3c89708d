#pragma once

class WindowFactories;

// Janelas do guichê abertas pelo menu (Controles > Estacionamento).
void registerDeskWindows(WindowFactories& factories);
