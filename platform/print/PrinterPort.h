#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace print {

struct PortOptions {
    int connectTimeoutMs = 3000;  // conectar (TCP), abrir o lp
    int writeTimeoutMs = 10000;   // enviar o trabalho inteiro
    QString lpProgram = QStringLiteral("lp");
};

// Porta de impressora na notação gravada em Etiqueta.ini:
//   TCP:host[:porta]           soquete direto (porta 9100 quando omitida)
//   RAW:fila                   trabalho bruto no CUPS (lp -d fila -o raw)
//   \\host\fila, //host/fila   idem; host desta máquina = CUPS local, outro
//                              host = servidor CUPS dele (lp -h host)
//   USB:<nó>                   /dev/usb/<nó>, ou o caminho dado
//   LPT1..LPT9                 /dev/lp0../dev/lp8
//   COMn[:baud]                /dev/ttyS(n-1), 9600 8N1 quando sem baud
//   /dev/tty*[:baud], /dev/pts/N[:baud]   porta serial
//   outro caminho em /dev/     nó de dispositivo
//   qualquer outra coisa       arquivo, acrescentado ao fim
//
// Cada trabalho é escrito de uma vez; conectar e enviar têm tempo máximo, e
// uma falha (inclusive envio pela metade) vira PrintError com o motivo em
// português. O destrutor fecha a porta.
class PrinterPort {
public:
    enum class Kind { Tcp, Cups, Device, Serial, File };

    // PrintError para texto vazio ou mal formado (porta TCP, baud, fila).
    static PrinterPort fromNotation(const QString& text);

    // Abre, escreve tudo e fecha, em qualquer caso.
    static void send(const QString& notation, const QByteArray& data,
                     const PortOptions& options = {});

    PrinterPort(PrinterPort&&) noexcept;
    PrinterPort& operator=(PrinterPort&&) noexcept;
    ~PrinterPort();

    Kind kind() const;
    QString notation() const;
    // Host (TCP e CUPS remoto), fila (CUPS), nó (dispositivo, serial) ou caminho (arquivo).
    QString target() const;
    QString host() const;
    quint16 tcpPort() const;
    qint32 baudRate() const;

    void open(const PortOptions& options = {});
    void write(const QByteArray& data);
    void close() noexcept;
    bool isOpen() const;

private:
    struct Impl;
    PrinterPort();
    std::unique_ptr<Impl> d;
};

} // namespace print
