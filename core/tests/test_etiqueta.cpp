// Etiqueta.ini da estação (chaves lidas com os padrões de cada uma, gravadas
// como digitadas e na ordem da tela), a etiqueta do ticket até os bytes de
// uma porta de arquivo, e o editor do desenho com a sua impressão de teste.
#include "core/AppContext.h"
#include "core/print/DocumentPrinter.h"
#include "core/print/EtiquetaIni.h"
#include "core/print/EtiquetaLayoutEditor.h"
#include "core/tests/CoreFixture.h"
#include "platform/print/LabelPrinter.h"
#include "platform/print/tests/PrintTestUtil.h"
#include "tests/support/CapturingPrintSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using print::LabelField;
using print::LabelSettings;

namespace {

using printtest::readFile;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Uma seção de texto com os números dados, como o editor grava.
print::LabelSection textSection(int x, int y, const QString& fonte = u"2"_s)
{
    return {fonte, u"N"_s, QString::number(x), QString::number(y), u"1"_s, u"1"_s, QString(), QString()};
}

EtiquetaIni::Label printerKeys(const QString& porta, const QString& modelo)
{
    EtiquetaIni::Label k;
    k.porta = porta;
    k.modelo = modelo;
    return k;
}

// Desenho completo: campos de texto um abaixo do outro, barras finas 2 e largas 4.
void writeLayout(EtiquetaIni& ini)
{
    int y = 2;
    for (int i = 0; i < print::kLabelFieldCount; ++i) {
        const auto field = LabelField(i);
        if (field == LabelField::codigobarra)
            ini.writeSection(field, {u"0"_s, u"N"_s, u"2"_s, u"4"_s, u"50"_s, u"5"_s, u"10"_s, QString()});
        else if (field == LabelField::logomarca)
            ini.writeSection(field, {u"0"_s, u"N"_s, u"0"_s, u"0"_s, QString(), QString(), QString(), QString()});
        else {
            ini.writeSection(field, textSection(3, y));
            y += 4;
        }
    }
}

docs::EntryTicketRow ticketRow()
{
    docs::EntryTicketRow row;
    row.id = 42;
    row.identificador = u"000042"_s;
    row.entrada = QDateTime(QDate(2026, 3, 15), QTime(8, 5), Qt::UTC);
    row.placa = u"ABC1D23"_s;
    row.empresa.fantasia = u"ESTAÇÃO CENTRAL"_s;
    row.empresa.endereco = u"RUA DAS FLORES"_s;
    row.empresa.numero = u"12"_s;
    row.empresa.cidade = u"SÃO PAULO"_s;
    row.empresa.telefone = u"1133334444"_s;
    return row;
}

template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("controle %s não encontrado", name);
    return c;
}

} // namespace

class TestEtiqueta : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(14, 7), Qt::UTC)};
    RecordingProcessStarter processes;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<AppContext> ctx;
    CapturingPrintSink sink;

    QString iniPath() const { return dir.filePath(u"Etiqueta.ini"_s); }
    EtiquetaIni ini() const { return EtiquetaIni(iniPath()); }

    std::unique_ptr<EtiquetaLayoutEditor> editor()
    {
        auto e = std::make_unique<EtiquetaLayoutEditor>(*ctx, sink);
        e->show();
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dados = std::make_unique<TDados>(dialogs, clock);
        dados->setProgramDir(dir.path());
        ctx = std::make_unique<AppContext>(*dados, dialogs, clock, processes);
    }

    void init()
    {
        QFile::remove(iniPath());
        dialogs.clear();
        sink.clear();
    }

    // --- as chaves ---

    void labelSettingsFromIni_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QList<int>>("numbers");   // modelo, temperatura, velocidade, dpi, backfeed,
                                                    // origem, paginacodigo, margem, avanco, memoria
        QTest::newRow("sem arquivo") << QByteArray() << QString() << QList<int>{0, 10, -1, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("todas as chaves")
            << QByteArray("[CONFIGURACAO]\r\nporta=TCP:10.0.0.9:9100\r\nmodelo=3\r\ntemperatura=15\r\n"
                          "velocidade=4\r\ndpi=1\r\nbackfeed=2\r\norigem=1\r\npaginacodigo=2\r\nmargem=3\r\n"
                          "avanco=5\r\nmemoria=S\r\n")
            << u"TCP:10.0.0.9:9100"_s << QList<int>{3, 15, 4, 1, 2, 1, 2, 3, 5, 1};
        QTest::newRow("textos que não são números")
            << QByteArray("[configuracao]\nPORTA=LPT1\nmodelo=ZPL\ntemperatura=alta\nvelocidade=\n"
                          "dpi=x\nmargem=dez\navanco=?\nmemoria=s\n")
            << u"LPT1"_s << QList<int>{0, 10, -1, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("índices fora das listas")
            << QByteArray("[CONFIGURACAO]\nmodelo=9\ndpi=-1\nbackfeed=3\norigem=7\npaginacodigo=7\n")
            << QString() << QList<int>{0, 10, -1, 0, 0, 0, 0, 0, 0, 0};
    }

    void labelSettingsFromIni()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, porta);
        QFETCH(QList<int>, numbers);
        if (!file.isEmpty())
            writeFile(iniPath(), file);
        const LabelSettings s = ini().labelSettings();
        QCOMPARE(s.porta, porta);
        const QList<int> actual{int(s.modelo), s.temperatura, s.velocidade, int(s.dpi), int(s.backfeed),
                                int(s.origem), int(s.paginacodigo), s.margem, s.avanco, int(s.memoria)};
        QCOMPARE(actual, numbers);
        QCOMPARE(s.copias, 1);
    }

    void copiesFromTheTestBox()
    {
        QCOMPARE(EtiquetaIni::toLabelSettings({}, u"3"_s).copias, 3);
        QCOMPARE(EtiquetaIni::toLabelSettings({}, u"três"_s).copias, 1);
        QCOMPARE(EtiquetaIni::toLabelSettings({}, QString()).copias, 1);
    }

    void receiptSettingsFromIni()
    {
        writeFile(iniPath(), "[IMPRESSORA]\r\nimp_cupom=RAW:Balcao\r\nimp_modelo_cupom=2\r\navanco_cupom=6\r\n");
        print::ReceiptPrinterSettings s = EtiquetaIni::toReceiptSettings(ini().receipt());
        QCOMPARE(s.porta, u"RAW:Balcao"_s);
        QCOMPARE(s.modelo, 2);
        QCOMPARE(s.linhasEntre, 6);
        QVERIFY(s.cortaPapel);

        s = EtiquetaIni::toReceiptSettings({u"COM1"_s, u"Bematech"_s, QString()}, 9);
        QCOMPARE(s.modelo, 0);
        QCOMPARE(s.linhasEntre, 9);          // vazio: fica o que estava
        QCOMPARE(EtiquetaIni::toReceiptSettings({u"COM1"_s, u"1"_s, u"muitas"_s}, 9).linhasEntre, 2);
    }

    // Gravado como digitado, na ordem da tela, e lido de volta igual.
    void writeKeysAsTyped()
    {
        EtiquetaIni e = ini();
        const EtiquetaIni::Receipt receipt{u"\\\\caixa\\Bematech"_s, u"2"_s, u"abc"_s};
        EtiquetaIni::Label label;
        label.porta = u"USB:lp0"_s;
        label.modelo = u"1"_s;
        label.temperatura = u"alta"_s;
        label.velocidade = u"-1"_s;
        label.dpi = u"0"_s;
        label.backfeed = u"0"_s;
        label.origem = u"0"_s;
        label.paginacodigo = u"2"_s;
        label.margem = u"10"_s;
        label.avanco = QString();
        label.memoria = u"N"_s;
        label.mensagem1 = u"Obrigado; volte sempre, amigo"_s;
        label.mensagem2 = u"Não nos responsabilizamos"_s;
        const print::LabelSection placa{u"17"_s, u"S"_s, u"3"_s, u"40"_s, u"2"_s, u"1"_s, QString(), QString()};
        QVERIFY(e.writeReceipt(receipt));
        QVERIFY(e.writeLabel(label));
        QVERIFY(e.writeSection(LabelField::placa, placa));

        QCOMPARE(QString::fromUtf8(readFile(iniPath())),
                 u"[IMPRESSORA]\r\nimp_cupom=\\\\caixa\\Bematech\r\navanco_cupom=abc\r\nimp_modelo_cupom=2\r\n"
                 u"[CONFIGURACAO]\r\nporta=USB:lp0\r\ntemperatura=alta\r\nmargem=10\r\navanco=\r\n"
                 u"paginacodigo=2\r\nmemoria=N\r\nmodelo=1\r\ndpi=0\r\nbackfeed=0\r\norigem=0\r\n"
                 u"velocidade=-1\r\nmensagem1=Obrigado; volte sempre, amigo\r\n"
                 u"mensagem2=Não nos responsabilizamos\r\n"
                 u"[placa]\r\nfonte=17\r\nreverso=S\r\nhorizontal=3\r\nvertical=40\r\nmultiplicadorH=2\r\n"
                 u"multiplicadorV=1\r\nalturabarra=\r\nimagem=\r\n"_s);

        const EtiquetaIni::Receipt r = e.receipt();
        QCOMPARE(r.imp_cupom, receipt.imp_cupom);
        QCOMPARE(r.avanco_cupom, u"abc"_s);
        const EtiquetaIni::Label l = e.label();
        QCOMPARE(l.temperatura, u"alta"_s);
        QCOMPARE(l.mensagem1, label.mensagem1);
        QCOMPARE(l.mensagem2, label.mensagem2);
        const print::LabelSection s = e.section(LabelField::placa);
        QCOMPARE(s.fonte, u"17"_s);
        QCOMPARE(s.vertical, u"40"_s);
        QCOMPARE(e.layout()[LabelField::placa].multiplicadorH, u"2"_s);
        QCOMPARE(e.layout()[LabelField::ticket].horizontal, QString());   // nunca gravada
    }

    void writeFailureIsReported()
    {
        EtiquetaIni e(dir.filePath(u"nao-existe/Etiqueta.ini"_s));
        QVERIFY(!e.writeSection(LabelField::ticket, textSection(1, 1)));
        QVERIFY(!e.errorString().isEmpty());
        QVERIFY(!e.writeReceipt({}));
        QVERIFY(!e.writeLabel({}));
    }

    // --- a etiqueta até a porta ---

    // PPLA, página 850, duas cópias: o desenho do arquivo e os textos do ticket.
    void ticketLabelBytes()
    {
        const QString port = dir.filePath(u"etiqueta.prn"_s);
        EtiquetaIni e = ini();
        EtiquetaIni::Label keys;
        keys.porta = port;
        keys.modelo = u"1"_s;
        keys.temperatura = u"12"_s;
        keys.paginacodigo = u"2"_s;
        e.writeLabel(keys);
        writeLayout(e);
        const LabelSettings settings = EtiquetaIni::toLabelSettings(e.label(), u"2"_s);
        const print::TicketLabel ticket = docs::entryTicketLabel(ticketRow(), u"OBRIGADO"_s, QString());

        print::LabelPrinter::print(settings, e.layout(), ticket);

        const auto text = [](int y, const QByteArray& t) -> QByteArray {
            return "1211000" + QByteArray::number(y * 10).rightJustified(4, '0') + "0030" + t + '\r';
        };
        QByteArray expected = "\x02m\x02ySPM\x02L\rD11\rH12\r";
        expected += text(2, "ESTA\x80\xC7O CENTRAL");
        expected += text(6, "RUA DAS FLORES, 12");
        expected += text(10, "S\xC7O PAULO");
        expected += text(14, "1133334444");
        expected += text(18, "OBRIGADO");
        expected += text(22, "");
        expected += "1e4210005000050000042\r";          // larga 4, fina 2, 10 mm, y 50, x 5
        expected += text(26, "Identificador : 000042");
        expected += text(30, "Ticket        : 42");
        expected += text(34, "Data Entrada  : 15/03/2026");
        expected += text(38, "Hora Entrada  : 08:05");
        expected += text(42, "Placa Veiculo : ABC1D23");
        expected += "Q0002\rE\r";
        QCOMPARE(readFile(port), expected);

        // O mesmo trabalho pela impressão do balcão.
        QFile::remove(port);
        print::PortPrintSink portSink;
        QVERIFY(ImprimeEtiqueta(portSink, settings, e.layout(), ticket).ok);
        QCOMPARE(readFile(port), expected);
    }

    // --- o editor ---

    void editorStartsWithGravarDisabled()
    {
        auto e = editor();
        QCOMPARE(e->objectName(), u"gbImpressao"_s);
        QCOMPARE(e->title(), u"Configuração da Etiqueta"_s);
        QVERIFY(!child<QPushButton>(*e, "btbtnGravaEtiqueta")->isEnabled());
        QCOMPARE(child<QComboBox>(*e, "cmbbxFonte")->count(), 26);
        QCOMPARE(child<QLabel>(*e, "lblPlacaVeiculo")->text(), u"Placa do Veículo"_s);
        QCOMPARE(child<QLabel>(*e, "Panel3")->text(), u"LOGO"_s);
    }

    void loadSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("barcode");
        QTest::newRow("texto") << u"nomeempresa"_s << false << false;
        QTest::newRow("código de barras") << u"codigobarra"_s << false << true;
        QTest::newRow("logotipo") << u"logomarca"_s << true << false;
    }

    void loadSection()
    {
        QFETCH(QString, section);
        QFETCH(bool, logo);
        QFETCH(bool, barcode);
        ini().writeSection(*labelFieldNamed(section),
                           {u"17"_s, u"S"_s, u"4"_s, u"8"_s, u"2"_s, u"3"_s, u"12"_s, u"/opt/logo.pcx"_s});
        auto e = editor();
        QVERIFY(e->CarregaCampoEtiqueta(section, false));

        QCOMPARE(e->title(), u"Configuração da Etiqueta ("_s + section + u')');
        QCOMPARE(e->pTipoEtiqueta(), section);
        QVERIFY(child<QPushButton>(*e, "btbtnGravaEtiqueta")->isEnabled());
        QCOMPARE(child<QComboBox>(*e, "cmbbxFonte")->currentIndex(), 17);
        QCOMPARE(child<QComboBox>(*e, "cmbbxFonte")->currentText(), u"0"_s);
        QVERIFY(child<QCheckBox>(*e, "chckbxReverso")->isChecked());
        QCOMPARE(child<QLineEdit>(*e, "edtHorizontal")->text(), u"4"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtVertical")->text(), u"8"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtMultiplicadorH")->text(), u"2"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtMultiplicadorV")->text(), u"3"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtAlturaBarra")->text(), u"12"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtLogoEtiqueta")->text(), logo ? u"/opt/logo.pcx"_s : QString());
        for (const char* name : {"edtLogoEtiqueta", "btbtnLogoEtiqueta", "lbllogoetiqueta"})
            QCOMPARE(child<QWidget>(*e, name)->isVisible(), logo);
        QCOMPARE(child<QWidget>(*e, "edtAlturaBarra")->isVisible(), barcode);
        QCOMPARE(child<QWidget>(*e, "lblAlturaBarra")->isVisible(), barcode);
        QCOMPARE(child<QLabel>(*e, "Label10")->text(), barcode ? u"L. Barra Fina"_s : u"Posição Horizontal"_s);
        QCOMPARE(child<QLabel>(*e, "Label11")->text(), barcode ? u"L. Barra Larga"_s : u"Posição Vertical"_s);
    }

    // Um clique na prévia abre a seção; chave ausente esvazia a caixa; fonte
    // ou reverso inválidos voltam a 0 e "N".
    void clickOpensSectionAndEmptiesAbsentKeys()
    {
        ini().writeSection(LabelField::ticket, {u"x"_s, u"s"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"z"_s});
        auto e = editor();
        e->CarregaCampoEtiqueta(u"ticket"_s, false);
        QCOMPARE(child<QComboBox>(*e, "cmbbxFonte")->currentIndex(), 0);
        QVERIFY(!child<QCheckBox>(*e, "chckbxReverso")->isChecked());

        QTest::mouseClick(child<QLabel>(*e, "lblPlacaVeiculo"), Qt::LeftButton);
        QCOMPARE(e->pTipoEtiqueta(), u"placa"_s);
        QCOMPARE(e->title(), u"Configuração da Etiqueta (placa)"_s);
        for (const char* name : {"edtHorizontal", "edtVertical", "edtMultiplicadorH", "edtMultiplicadorV",
                                 "edtAlturaBarra"})
            QCOMPARE(child<QLineEdit>(*e, name)->text(), QString());

        QTest::mouseClick(child<QLabel>(*e, "Panel3"), Qt::LeftButton);
        QCOMPARE(e->pTipoEtiqueta(), u"logomarca"_s);
    }

    void saveSection()
    {
        auto e = editor();
        QTest::mouseClick(child<QLabel>(*e, "lblTicket"), Qt::LeftButton);
        child<QComboBox>(*e, "cmbbxFonte")->setCurrentIndex(11);
        child<QCheckBox>(*e, "chckbxReverso")->setChecked(true);
        child<QLineEdit>(*e, "edtHorizontal")->setText(u"5"_s);
        child<QLineEdit>(*e, "edtVertical")->setText(u"30"_s);
        child<QLineEdit>(*e, "edtMultiplicadorH")->setText(u"2"_s);
        child<QLineEdit>(*e, "edtMultiplicadorV")->setText(u"1"_s);
        QTest::mouseClick(child<QPushButton>(*e, "btbtnGravaEtiqueta"), Qt::LeftButton);

        QCOMPARE(QString::fromUtf8(readFile(iniPath())),
                 u"[ticket]\r\nfonte=11\r\nreverso=S\r\nhorizontal=5\r\nvertical=30\r\nmultiplicadorH=2\r\n"
                 u"multiplicadorV=1\r\nalturabarra=\r\nimagem=\r\n"_s);
        QCOMPARE(e->title(), u"Configuração da Etiqueta"_s);
        QVERIFY(!child<QPushButton>(*e, "btbtnGravaEtiqueta")->isEnabled());
        QVERIFY(dialogs.records.isEmpty());
    }

    void saveFailureKeepsGravar()
    {
        auto e = editor();
        e->CarregaCampoEtiqueta(u"placa"_s, false);
        QVERIFY(QDir(dir.path()).mkdir(u"Etiqueta.ini"_s));   // uma pasta no lugar do arquivo
        QVERIFY(!e->CarregaCampoEtiqueta(u"placa"_s, true));
        QVERIFY(QDir(dir.path()).rmdir(u"Etiqueta.ini"_s));
        QCOMPARE(dialogs.texts(), QStringList{u"Não foi possível gravar o arquivo Etiqueta.ini! Verifique as "
                                              u"permissões da pasta do programa."_s});
        QVERIFY(child<QPushButton>(*e, "btbtnGravaEtiqueta")->isEnabled());
    }

    void logoFileDialog()
    {
        auto e = editor();
        e->CarregaCampoEtiqueta(u"logomarca"_s, false);
        QString filterSeen;
        e->setPictureDialog([&](QWidget*, const QString& filter) {
            filterSeen = filter;
            return u"/opt/etiqueta/logo.pcx"_s;
        });
        QTest::mouseClick(child<QPushButton>(*e, "btbtnLogoEtiqueta"), Qt::LeftButton);
        QCOMPARE(filterSeen, u"PCX (*.pcx);;BMP MonoCromático (*.bmp)"_s);
        QCOMPARE(child<QLineEdit>(*e, "edtLogoEtiqueta")->text(), u"/opt/etiqueta/logo.pcx"_s);
        e->setPictureDialog([](QWidget*, const QString&) { return QString(); });   // cancelado
        QTest::mouseClick(child<QPushButton>(*e, "btbtnLogoEtiqueta"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(*e, "edtLogoEtiqueta")->text(), u"/opt/etiqueta/logo.pcx"_s);
    }

    // A etiqueta de teste usa a impressora como a tela está (uma porta
    // digitada e não gravada) e o desenho gravado.
    void testLabelUsesCurrentPrinterAndSavedLayout()
    {
        EtiquetaIni e = ini();
        e.writeLabel(printerKeys(u"LPT1"_s, u"1"_s));
        writeLayout(e);
        auto w = editor();
        LabelSettings current = EtiquetaIni::toLabelSettings(e.label(), u"3"_s);
        current.porta = u"TCP:10.0.0.9:9100"_s;
        current.modelo = print::LabelModel::etqZPLII;
        w->setPrinterSettings([&] { return current; });

        w->bEtqSimplesClick();
        QVERIFY(dialogs.records.isEmpty());
        QCOMPARE(sink.documents.size(), 1);
        const print::LabelJob& job = sink.last().label;
        QCOMPARE(job.settings.porta, u"TCP:10.0.0.9:9100"_s);
        QCOMPARE(job.settings.copias, 3);
        QStringList texts;
        for (const print::LabelItem& item : job.items)
            if (const auto* t = std::get_if<print::LabelText>(&item))
                texts << t->text;
        QCOMPARE(texts, (QStringList{u"EMPRESA TESTE"_s, u"ENDERECO DA EMPRESA"_s, u"CIDADE DA EMPRESA"_s,
                                     u"TELEFONE"_s, u"MENSAGEM 1"_s, u"MENSAGEM 2"_s,
                                     u"Identificador : 12345678901"_s, u"Ticket        : 123"_s,
                                     u"Data Entrada  : 15/03/2026"_s, u"Hora Entrada  : 14:07"_s,
                                     u"Placa Veiculo : AAA1H10"_s}));
        QCOMPARE(w->pTipoEtiqueta(), u"placa"_s);
        QVERIFY(child<QPushButton>(*w, "btbtnGravaEtiqueta")->isEnabled());

        // Sem porta a etiqueta não sai e nada é dito.
        current.porta.clear();
        sink.clear();
        QVERIFY(w->ImprimeEtiqueta(print::TicketLabel::teste(clock.now())));
        QVERIFY(sink.documents.isEmpty());
        QVERIFY(dialogs.records.isEmpty());
    }

    // Um arquivo novo não tem desenho: o teste falha na primeira seção, sem
    // mandar nada; gravar cada seção uma vez pelo editor resolve.
    void neverSavedLayoutFailsUntilEverySectionIsSaved()
    {
        ini().writeLabel(printerKeys(u"TCP:10.0.0.9:9100"_s, u"4"_s));
        auto e = editor();
        e->bEtqSimplesClick();
        QCOMPARE(dialogs.records.size(), 1);
        QCOMPARE(dialogs.records.first().call, u"error"_s);
        QCOMPARE(dialogs.lastText(), u"Configuração da etiqueta inválida: seção nomeempresa, chave multiplicadorH."
            u" Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\"."_s);
        QVERIFY(sink.documents.isEmpty());

        for (int i = 0; i < print::kLabelFieldCount; ++i) {
            e->CarregaCampoEtiqueta(print::labelSectionName(LabelField(i)), false);
            child<QComboBox>(*e, "cmbbxFonte")->setCurrentIndex(2);
            child<QLineEdit>(*e, "edtHorizontal")->setText(u"2"_s);
            child<QLineEdit>(*e, "edtVertical")->setText(QString::number(4 + 4 * i));
            child<QLineEdit>(*e, "edtMultiplicadorH")->setText(u"1"_s);
            child<QLineEdit>(*e, "edtMultiplicadorV")->setText(u"1"_s);
            child<QLineEdit>(*e, "edtAlturaBarra")->setText(u"8"_s);
            e->btbtnGravaEtiquetaClick();
        }
        dialogs.clear();
        e->bEtqSimplesClick();
        QVERIFY2(dialogs.records.isEmpty(), qPrintable(dialogs.lastText()));
        QCOMPARE(sink.documents.size(), 1);
        QVERIFY(sink.last().bytes.startsWith("\nN\n"));   // EPL2: limpa o buffer de imagem
    }

    // O desenho padrão de cada linguagem imprime o ticket legível numa
    // etiqueta de 60 × 48 mm: tudo codificado sem erro, as linhas na ordem do
    // ticket de cima para baixo (no PPLA a posição vertical conta de baixo),
    // sem se sobrepor, e dentro da etiqueta.
    void defaultLayoutPrintsReadableTicket_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<int>("dpi");
        QTest::newRow("PPLA") << int(print::LabelModel::etqPpla) << 0;
        QTest::newRow("PPLB") << int(print::LabelModel::etqPplb) << 0;
        QTest::newRow("ZPL II") << int(print::LabelModel::etqZPLII) << 0;
        QTest::newRow("EPL2") << int(print::LabelModel::etqEpl2) << 0;
        QTest::newRow("ZPL II 300 dpi") << int(print::LabelModel::etqZPLII) << 1;
    }
    void defaultLayoutPrintsReadableTicket()
    {
        QFETCH(int, modelo);
        QFETCH(int, dpi);
        const auto model = print::LabelModel(modelo);
        const print::LabelLayout layout = EtiquetaIni::defaultLayout(model);
        LabelSettings settings;
        settings.porta = u"LPT1"_s;
        settings.modelo = model;
        settings.dpi = print::LabelDpi(dpi);
        print::TicketLabel ticket = print::TicketLabel::teste(clock.now());
        ticket.endereco = u"AVENIDA DOS ESTACIONAMENTOS, 1234"_s;   // 33 caracteres
        const print::LabelJob job = print::buildTicketLabel(settings, layout, ticket);
        QVERIFY(!print::encodeLabel(job).isEmpty());

        // Tamanho de um caractere em mm: fonte "2" de PPLA/PPLB/EPL2 (até
        // 2,5 × 1,5) e a "0" do ZPL II (15 × 12 pontos por multiplicador).
        const bool zpl = model == print::LabelModel::etqZPLII;
        const bool fromBottom = model == print::LabelModel::etqPpla;
        constexpr double kAltura = 48.0;
        struct Band { double top, bottom; };
        QList<Band> bands;
        for (const print::LabelItem& item : job.items) {
            double y = 0, h = 0, right = 0;
            if (const auto* t = std::get_if<print::LabelText>(&item)) {
                QCOMPARE(t->font, zpl ? u"0"_s : u"2"_s);
                h = (zpl ? 15 * 25.4 / 203 : 2.5) * t->multV;
                right = t->x + t->text.size() * (zpl ? 12 * 25.4 / 203 : 1.5) * t->multH;
                y = t->y;
            } else if (const auto* b = std::get_if<print::LabelBarcode>(&item)) {
                h = b->height;
                // CODE128: 11 módulos por caractere, mais início, verificação e fim.
                right = b->x + (11 * (b->data.size() + 3) + 2) * b->narrow * 25.4 / print::dpiValue(settings.dpi);
                y = b->y;
            }
            const double top = fromBottom ? kAltura - y - h : y;
            QVERIFY2(top >= 0 && top + h <= kAltura, qPrintable(QString::number(top)));
            QVERIFY2(right <= 60.0, qPrintable(QString::number(right)));
            if (!bands.isEmpty())
                QVERIFY2(top >= bands.last().bottom, qPrintable(u"sobreposição no item %1"_s.arg(bands.size())));
            bands.append({top, top + h});
        }
        QCOMPARE(bands.size(), 12);   // 11 linhas de texto e o código de barras, sem logotipo
    }

    void testLabelWithoutModel()
    {
        EtiquetaIni e = ini();
        e.writeLabel(printerKeys(u"TCP:10.0.0.9:9100"_s, u"0"_s));
        writeLayout(e);
        auto w = editor();
        w->bEtqSimplesClick();
        QCOMPARE(dialogs.texts(), QStringList{u"Modelo de impressora de etiqueta não definido."_s});
        QVERIFY(sink.documents.isEmpty());
    }
};

QTEST_MAIN(TestEtiqueta)
#include "test_etiqueta.moc"
