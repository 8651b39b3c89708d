#pragma once

class WindowFactories;

// Janelas do menu que moram no núcleo (configurações).
void registerCoreWindows(WindowFactories& factories);
