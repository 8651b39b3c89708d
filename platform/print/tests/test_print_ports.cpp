#include "platform/print/EscPosEncoder.h"
#include "platform/print/PortDiscovery.h"
#include "platform/print/PrintError.h"
#include "platform/print/PrinterPort.h"
#include "platform/print/ReceiptPrinter.h"
#include "PrintTestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace print;
using namespace printtest;

Q_DECLARE_METATYPE(print::PrinterPort::Kind)

namespace {

// Um trabalho com todos os valores de byte, para provar que nada é traduzido no caminho.
QByteArray sampleJob()
{
    QByteArray job = encodeReceipt(1, {PosLine::tag(PosTag::Zera), PosLine::fn(QStringLiteral("Ação")),
                                       PosLine::tag(PosTag::CorteParcial)});
    for (int b = 0; b < 256; ++b)
        job.append(char(b));
    return job + "\r\n\n\r";
}

// Pseudoterminal: o lado escravo faz papel de porta serial, o mestre lê o que chegou.
class Pty {
public:
    Pty()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slaveName = QString::fromLocal8Bit(::ptsname(m_master));
        // Um descritor do escravo aberto aqui evita que o fechamento da porta
        // descarte o que ainda não foi lido.
        if (!m_slaveName.isEmpty())
            m_slave = ::open(QFile::encodeName(m_slaveName).constData(), O_RDWR | O_NOCTTY);
    }
    ~Pty()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    bool isValid() const { return m_slave >= 0; }
    QString slaveName() const { return m_slaveName; }

    QByteArray read(qsizetype expected, int timeoutMs = 3000)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < expected && t.elapsed() < timeoutMs) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                out.append(buf, n);
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slaveName;
};

// Porta de escuta com fila cheia: o próximo connect fica sem resposta.
class StalledListener {
public:
    StalledListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // Enche a fila até um connect ficar pendente.
        for (int i = 0; i < 8 && !m_stalled; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.append(c);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            pollfd p{c, POLLOUT, 0};
            m_stalled = ::poll(&p, 1, 300) == 0;
        }
    }
    ~StalledListener()
    {
        for (int c : m_fillers)
            ::close(c);
        ::close(m_fd);
    }
    bool stalled() const { return m_stalled; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    bool m_stalled = false;
    QList<int> m_fillers;
};

quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return s.serverPort(); // fecha ao sair
}

} // namespace

class TestPrintPorts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeScript(const QString& name, const QByteArray& body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void notation_data()
    {
        using K = PrinterPort::Kind;
        QTest::addColumn<QString>("text");
        QTest::addColumn<K>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("number"); // porta TCP ou baud
        QTest::newRow("TCP com porta") << "TCP:192.168.0.31:9101" << K::Tcp << "192.168.0.31" << "192.168.0.31" << 9101;
        QTest::newRow("TCP sem porta") << " tcp:impressora " << K::Tcp << "impressora" << "impressora" << 9100;
        QTest::newRow("TCP IPv6") << "TCP:[::1]:9200" << K::Tcp << "::1" << "::1" << 9200;
        QTest::newRow("RAW") << "RAW:Bematech MP-4200" << K::Cups << "Bematech MP-4200" << "" << 0;
        QTest::newRow("UNC local") << "\\\\localhost\\L42" << K::Cups << "L42" << "" << 0;
        QTest::newRow("UNC remoto") << "\\\\caixa2\\termica" << K::Cups << "termica" << "caixa2" << 0;
        QTest::newRow("barras normais") << "//caixa2/termica" << K::Cups << "termica" << "caixa2" << 0;
        QTest::newRow("USB nome") << "USB:lp0" << K::Device << "/dev/usb/lp0" << "" << 0;
        QTest::newRow("USB nó") << "USB:/dev/usb/lp1" << K::Device << "/dev/usb/lp1" << "" << 0;
        QTest::newRow("LPT1") << "LPT1" << K::Device << "/dev/lp0" << "" << 0;
        QTest::newRow("lpt3:") << "lpt3:" << K::Device << "/dev/lp2" << "" << 0;
        QTest::newRow("COM1") << "COM1" << K::Serial << "/dev/ttyS0" << "" << 9600;
        QTest::newRow("COM3 com baud") << "COM3:115200" << K::Serial << "/dev/ttyS2" << "" << 115200;
        QTest::newRow("ttyUSB") << "/dev/ttyUSB0:19200" << K::Serial << "/dev/ttyUSB0" << "" << 19200;
        QTest::newRow("pts") << "/dev/pts/7" << K::Serial << "/dev/pts/7" << "" << 9600;
        QTest::newRow("outro nó") << "/dev/usb/lp0" << K::Device << "/dev/usb/lp0" << "" << 0;
        QTest::newRow("arquivo") << "/tmp/cupom.prn" << K::File << "/tmp/cupom.prn" << "" << 0;
        QTest::newRow("arquivo relativo") << "saida.txt" << K::File << "saida.txt" << "" << 0;
    }

    void notation()
    {
        QFETCH(QString, text);
        QFETCH(PrinterPort::Kind, kind);
        QFETCH(QString, target);
        QFETCH(QString, host);
        QFETCH(int, number);
        const PrinterPort p = PrinterPort::fromNotation(text);
        QCOMPARE(p.kind(), kind);
        QCOMPARE(p.target(), target);
        QCOMPARE(p.host(), host);
        if (kind == PrinterPort::Kind::Tcp)
            QCOMPARE(int(p.tcpPort()), number);
        if (kind == PrinterPort::Kind::Serial)
            QCOMPARE(p.baudRate(), number);
    }

    void badNotation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("vazio") << "  " << "Porta da impressora não informada.";
        QTest::newRow("TCP sem host") << "TCP::9100" << "Endereço de impressora inválido: TCP::9100";
        QTest::newRow("porta TCP texto") << "TCP:host:abc" << "Porta TCP inválida: TCP:host:abc";
        QTest::newRow("porta TCP grande") << "TCP:host:70000" << "Porta TCP inválida: TCP:host:70000";
        QTest::newRow("RAW vazio") << "RAW:" << "Fila de impressão não informada: RAW:";
        QTest::newRow("UNC sem fila") << "\\\\host" << "Compartilhamento de impressora inválido: \\\\host";
        QTest::newRow("baud texto") << "COM1:rapido" << "Velocidade da porta serial inválida: COM1:rapido";
        QTest::newRow("COM0") << "COM0" << "Porta serial inválida: COM0";
    }

    void badNotation()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(errorOf([&] { PrinterPort::fromNotation(text); }), message);
    }

    void fileIsAppended()
    {
        const QString path = m_dir.filePath(QStringLiteral("cupom.prn"));
        PrinterPort::send(path, sampleJob());
        PrinterPort::send(path, "fim");
        QCOMPARE(readFile(path), sampleJob() + "fim");
    }

    void tcpLoopback()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        PrinterPort::send(QStringLiteral("TCP:127.0.0.1:%1").arg(server.serverPort()), sampleJob());
        QVERIFY(server.waitForNewConnection(3000));
        QTcpSocket* peer = server.nextPendingConnection();
        QByteArray got;
        while (peer->state() == QAbstractSocket::ConnectedState && peer->waitForReadyRead(3000))
            got += peer->readAll();
        got += peer->readAll();
        QCOMPARE(got, sampleJob());
    }

    void serialPseudoTerminal()
    {
        Pty pty;
        QVERIFY2(pty.isValid(), "sem pseudoterminal");
        PrinterPort::send(pty.slaveName() + QStringLiteral(":19200"), sampleJob());
        QCOMPARE(pty.read(sampleJob().size()), sampleJob());
    }

    void serialWriteTimeout()
    {
        Pty pty; // ninguém lê o mestre: o buffer enche
        QVERIFY(pty.isValid());
        PortOptions o;
        o.writeTimeoutMs = 500;
        const QByteArray big(4 * 1024 * 1024, 'x');
        QElapsedTimer t;
        t.start();
        const QString msg = errorOf([&] { PrinterPort::send(pty.slaveName(), big, o); });
        QVERIFY2(msg.startsWith(QStringLiteral("Falha ao enviar para a impressora %1: tempo esgotado (1 s) (")
                                    .arg(pty.slaveName())),
                 qPrintable(msg));
        QVERIFY2(msg.endsWith(QStringLiteral(" de 4194304 bytes enviados).")), qPrintable(msg));
        QVERIFY(t.elapsed() < 3000);
    }

    void receiptToFile()
    {
        ReceiptPrinterSettings s;
        s.porta = m_dir.filePath(QStringLiteral("recibo.prn"));
        s.modelo = int(PosModel::ppEscPosEpson);
        s.linhasEntre = 4;
        const QList<PosLine> lines = {PosLine::fn(QStringLiteral("Recibo")), PosLine::tag(PosTag::CorteParcial)};
        ReceiptPrinter::print(s, lines);
        QCOMPARE(readFile(s.porta), ReceiptPrinter::encode(s, lines));
        QVERIFY(readFile(s.porta).endsWith(QByteArray::fromHex("1B6404 1D5601")));

        s.modelo = int(PosModel::ppExterno);
        s.porta = m_dir.filePath(QStringLiteral("externo.prn"));
        QCOMPARE(errorOf([&] { ReceiptPrinter::print(s, lines); }),
                 QStringLiteral("Modelo de impressora não suportado"));
        QVERIFY(!QFile::exists(s.porta));
    }

    void cupsRawJob()
    {
        const QString lp = writeScript(QStringLiteral("lp"),
                                       "printf '%s\\n' \"$@\" > \"$0.args\"\ncat > \"$0.data\"\n");
        PortOptions o;
        o.lpProgram = lp;
        PrinterPort::send(QStringLiteral("RAW:Termica 1"), sampleJob(), o);
        QCOMPARE(readFile(lp + ".args"), QByteArray("-d\nTermica 1\n-o\nraw\n"));
        QCOMPARE(readFile(lp + ".data"), sampleJob());

        PrinterPort::send(QStringLiteral("\\\\caixa2\\L42"), "x", o);
        QCOMPARE(readFile(lp + ".args"), QByteArray("-h\ncaixa2\n-d\nL42\n-o\nraw\n"));
    }

    void cupsFailures()
    {
        PortOptions o;
        o.lpProgram = writeScript(QStringLiteral("lp-recusa"),
                                  "cat > /dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
        QCOMPARE(errorOf([&] { PrinterPort::send(QStringLiteral("RAW:nenhuma"), "x", o); }),
                 QStringLiteral("A fila nenhuma não aceitou o trabalho: lp: The printer or class does not exist.."));

        o.lpProgram = writeScript(QStringLiteral("lp-lento"), "sleep 5\n");
        o.writeTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        QCOMPARE(errorOf([&] { PrinterPort::send(QStringLiteral("RAW:lenta"), "x", o); }),
                 QStringLiteral("A fila lenta não aceitou o trabalho: tempo esgotado (1 s)."));
        QVERIFY(t.elapsed() < 3000);

        o.lpProgram = m_dir.filePath(QStringLiteral("sem-lp"));
        QCOMPARE(errorOf([&] { PrinterPort::send(QStringLiteral("RAW:x"), "x", o); }),
                 QStringLiteral("O comando %1 do CUPS não foi encontrado.").arg(o.lpProgram));
    }

    void tcpRefused()
    {
        const quint16 port = closedPort();
        QElapsedTimer t;
        t.start();
        QCOMPARE(errorOf([&] { PrinterPort::send(QStringLiteral("TCP:127.0.0.1:%1").arg(port), "x"); }),
                 QStringLiteral("Não foi possível conectar à impressora 127.0.0.1:%1: conexão recusada.").arg(port));
        QVERIFY(t.elapsed() < 3000);
    }

    void tcpConnectNeverCompletes()
    {
        StalledListener listener;
        if (!listener.stalled())
            QSKIP("o sistema não deixou a fila de conexões cheia");
        QElapsedTimer t;
        t.start();
        const QString msg = errorOf(
            [&] { PrinterPort::send(QStringLiteral("TCP:127.0.0.1:%1").arg(listener.port()), "x"); });
        QCOMPARE(msg, QStringLiteral("Não foi possível conectar à impressora 127.0.0.1:%1: tempo esgotado (3 s).")
                          .arg(listener.port()));
        QVERIFY2(t.elapsed() >= 2500 && t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    }

    void missingDevices_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QString>("message");
        QTest::newRow("USB") << "USB:lp97" << "Não foi possível abrir a porta /dev/usb/lp97: não encontrado.";
        QTest::newRow("serial") << "/dev/ttyUSB97"
                                << "Não foi possível abrir a porta serial /dev/ttyUSB97: porta não encontrada.";
        QTest::newRow("pasta do arquivo") << "/nao/existe/cupom.prn"
                                          << "Não foi possível abrir o arquivo /nao/existe/cupom.prn: não encontrado.";
    }

    void missingDevices()
    {
        QFETCH(QString, notation);
        QFETCH(QString, message);
        QElapsedTimer t;
        t.start();
        QCOMPARE(errorOf([&] { PrinterPort::send(notation, sampleJob()); }), message);
        QVERIFY(t.elapsed() < 3000);
    }

    void portIsClosedAfterFailure()
    {
        PrinterPort p = PrinterPort::fromNotation(m_dir.filePath(QStringLiteral("x.prn")));
        QCOMPARE(errorOf([&] { p.write("x"); }),
                 QStringLiteral("A porta da impressora %1 não está aberta.").arg(p.target()));
        p.open();
        QVERIFY(p.isOpen());
        p.close();
        QVERIFY(!p.isOpen());
    }

    void discovery()
    {
        PortProviders fake;
        fake.serialPorts = [] { return QStringList{"/dev/ttyS0", "/dev/ttyUSB0"}; };
        fake.usbPrinters = [] { return QStringList{"/dev/usb/lp0"}; };
        fake.hostName = [] { return QStringLiteral("caixa1"); };
        fake.cupsQueues = [] { return QStringList{"Termica", "Etiquetas"}; };
        QCOMPARE(discoverPorts(fake),
                 (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "USB:/dev/usb/lp0", "LPT1", "\\\\caixa1\\L42",
                              "/tmp/teste.txt", "TCP:192.168.0.100:9100", "RAW:Termica", "RAW:Etiquetas"}));

        // No máximo 64 portas seriais; sem fornecedores, só as entradas fixas.
        fake.serialPorts = [] {
            QStringList l;
            for (int i = 0; i < 70; ++i)
                l.append(QStringLiteral("/dev/ttyS%1").arg(i));
            return l;
        };
        const QStringList many = discoverPorts(fake);
        QCOMPARE(many.indexOf(QStringLiteral("USB:/dev/usb/lp0")), 64);
        QCOMPARE(many.at(63), QStringLiteral("/dev/ttyS63"));
        QCOMPARE(discoverPorts(PortProviders{}),
                 (QStringList{"LPT1", "\\\\localhost\\L42", "/tmp/teste.txt", "TCP:192.168.0.100:9100"}));
        // Cada entrada da lista é uma notação aceita.
        for (const QString& p : discoverPorts(fake))
            PrinterPort::fromNotation(p);
    }
};

QTEST_GUILESS_MAIN(TestPrintPorts)
#include "test_print_ports.moc"
