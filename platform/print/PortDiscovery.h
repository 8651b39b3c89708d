#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace print {

// Fontes da lista de portas, trocáveis nos testes.
struct PortProviders {
    std::function<QStringList()> serialPorts;  // nós das portas seriais ("/dev/ttyS0")
    std::function<QStringList()> usbPrinters;  // nós das impressoras USB ("/dev/usb/lp0")
    std::function<QString()> hostName;         // nome desta máquina
    std::function<QStringList()> cupsQueues;   // filas instaladas no CUPS
};

// Portas seriais do QSerialPortInfo, /dev/usb/lp*, o nome da máquina e as
// filas de "lpstat -e" (no máximo 2 s).
PortProviders systemPortProviders();

// A lista de portas da tela de configurações, nesta ordem: as portas seriais
// (até 64); as impressoras USB como "USB:" + nó; as entradas fixas "LPT1",
// o compartilhamento "L42" desta máquina (\\<máquina>\L42), o arquivo
// "/tmp/teste.txt" e o exemplo de rede "TCP:192.168.0.100:9100"; e as filas
// do CUPS como "RAW:" + nome. Um fornecedor ausente não contribui nada.
QStringList discoverPorts(const PortProviders& providers = systemPortProviders());

} // namespace print
