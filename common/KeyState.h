#pragma once

// Estado de alternância de uma tecla de trava (Caps Lock, Num Lock, Scroll
// Lock), pelos códigos virtuais 20, 144 e 145. No Linux o estado vem dos LEDs
// dos teclados em /sys/class/leds; outras teclas, ou sem teclado, dão false.
bool GetStateK(int Key);
