// Janela de configurações: cada campo gravado e lido de volta por outra
// estação, a estação nova sem Etiqueta.ini, índices inválidos nos arquivos,
// valores recusados e o "gravado" só quando a linha e os dois arquivos foram
// mesmo gravados.
#include "common/IniFile.h"
#include "common/Money.h"
#include "core/tests/CoreFixture.h"
#include "core/print/EtiquetaLayoutEditor.h"
#include "core/untConfiguracoes.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/RadioGroup.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSucesso = u"Gravação realizada com sucesso! Tecle <ENTER>."_s;
const QStringList kPortas = {u"/dev/ttyS0"_s, u"USB:/dev/usb/lp0"_s, u"LPT1"_s, u"TCP:192.168.0.100:9100"_s};
const QStringList kCameras = {u"Webcam Integrada"_s, u"Câmera USB"_s};

}  // namespace

class TestConfiguracoes : public QObject {
    Q_OBJECT

    CoreFixture f;
    QString m_lastPickStart;

    TfrmConfiguracoes::Devices devices()
    {
        TfrmConfiguracoes::Devices d;
        d.cameras = [] { return kCameras; };
        d.ports = [] { return kPortas; };
        d.pickFolder = [this](const QString& start) {
            m_lastPickStart = start;
            return u"/srv/escolhida"_s;
        };
        return d;
    }

    std::unique_ptr<TfrmConfiguracoes> open(AppContext& ctx)
    {
        auto w = std::make_unique<TfrmConfiguracoes>(ctx, devices());
        w->show();
        return w;
    }
    std::unique_ptr<TfrmConfiguracoes> open() { return open(f.ctx()); }

    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("controle %s não existe", name);
        return c;
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return child<QLineEdit>(w, name); }
    static QComboBox* combo(QWidget& w, const char* name) { return child<QComboBox>(w, name); }
    static QCheckBox* check(QWidget& w, const char* name) { return child<QCheckBox>(w, name); }
    static NumberEdit* number(QWidget& w, const char* name) { return child<NumberEdit>(w, name); }

    static void save(QWidget& w) { QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton); }

    QString etq(const QString& section, const QString& key) const
    {
        return IniFile(f.programDir() + u"/Etiqueta.ini"_s).read(section, key);
    }
    QString dataIni(const QString& key) const
    {
        return IniFile(f.programDir() + u"/Data.ini"_s).read(u"CAMERA", key);
    }
    db::Row configRow()
    {
        return *f.db().selectOne(u"SELECT * FROM CONFIGURACAO"_s);
    }

    void removeStationFiles()
    {
        QFile::remove(f.programDir() + u"/Etiqueta.ini"_s);
        QFile::remove(f.programDir() + u"/Data.ini"_s);
    }

    void resetRow()
    {
        f.db().exec(u"UPDATE CONFIGURACAO SET VALIDACAO_DOC = 0, CAMINHO_RELATORIO = '', MULTA = 2, "
                    u"JUROS = 0.033, GERA_IDENTIFICADOR_AUTOMATICO = 1, TEMPO_MAXIMO_SAIDA_TICKET = 15, "
                    u"CAMINHO_FOTO_CAMERA = '' WHERE ID_REGISTRO = 1"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));   // o estilo dos programas
        QVERIFY2(f.create(u"test_configuracoes"_s), qPrintable(f.error()));
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        f.dialogs().clear();
        resetRow();
        removeStationFiles();
    }

    void window()
    {
        f.dados().ModuloAtualAberto = TfrmConfiguracoes::kModulo;
        auto w = open();
        QCOMPARE(w->windowTitle(), u"Configurações do Sistema"_s);
        QCOMPARE(w->size(), QSize(630, 634));
        QCOMPARE(w->modulo(), 21);
        auto* pages = child<QTabWidget>(*w, "pgcntrlConfiguracao");
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->currentIndex(), 0);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QCOMPARE(captions, (QStringList{u"Interface"_s, u"Impressora"_s, u"Etiqueta"_s, u"Multa e Juros"_s}));
        QVERIFY(!child<QPushButton>(*w, "btbtnGravaEtiqueta")->isEnabled());

        const auto items = [&](const char* name) {
            QStringList out;
            for (int i = 0; i < combo(*w, name)->count(); ++i)
                out << combo(*w, name)->itemText(i);
            return out;
        };
        QCOMPARE(items("cbModelo"), (QStringList{u"etqNenhum"_s, u"etqPpla"_s, u"etqPplb"_s, u"etqZPLII"_s, u"etqEpl2"_s}));
        QCOMPARE(items("cbDPI"), (QStringList{u"dpi203"_s, u"dpi300"_s, u"dpi600"_s}));
        QCOMPARE(items("cbBackFeed"), (QStringList{u"bfNone"_s, u"bfOn"_s, u"bfOff"_s}));
        QCOMPARE(items("cbOrigem"), (QStringList{u"ogNone"_s, u"ogTop"_s, u"ogBottom"_s}));
        QCOMPARE(items("cbxPagCodigo").size(), 7);
        QCOMPARE(items("cbxPagCodigo").at(2), u"pce850"_s);
        QCOMPARE(items("cmbbxModeloCupom").size(), 13);
        QCOMPARE(items("cmbbxModeloCupom").last(), u"ppExterno"_s);
        QCOMPARE(items("cbPorta"), kPortas);
        QCOMPARE(items("cmbbxImpressoraCupom"), kPortas);
        QCOMPARE(items("cmbbxCameraPessoa"), kCameras);
        QCOMPARE(edit(*w, "eVelocidade")->toolTip(), u"Utilize '-1' para usar velocidade padrão da impressora"_s);
        QCOMPARE(edit(*w, "edtCaminhoRelatorio")->maxLength(), 500);
        QCOMPARE(edit(*w, "edtCaminhoFotoCamera")->maxLength(), 500);

        // Sem webcam na máquina a lista do sistema vem vazia, sem falhar.
        QCOMPARE(TfrmConfiguracoes::systemDevices().cameras().size(), QMediaDevices::videoInputs().size());
    }

    // Estação nova, sem Etiqueta.ini nem a seção CAMERA: temperatura, margem,
    // velocidade e "Limpar Memória" com os valores iniciais, as outras caixas
    // vazias, listas no índice 0, webcam sem escolha; "Salvar" grava todas as
    // chaves, vazias também.
    void freshStation()
    {
        auto w = open();
        QCOMPARE(number(*w, "edtMulta")->value(), Money::fromCents(200));
        QCOMPARE(number(*w, "edtJurosDia")->value(), Money::fromRaw(330));
        QCOMPARE(number(*w, "edtJurosDia")->text(), u"% 0,033"_s);
        QCOMPARE(number(*w, "edtTolerancia")->wholeValue(), 15);
        QVERIFY(check(*w, "chckbxGeraIdentifcador")->isChecked());
        for (const char* name : {"cbPorta", "cmbbxImpressoraCupom"})
            QCOMPARE(combo(*w, name)->currentText(), QString());
        QCOMPARE(edit(*w, "eTemperatura")->text(), u"10"_s);
        QCOMPARE(edit(*w, "eMargemEsquerda")->text(), u"10"_s);
        QCOMPARE(edit(*w, "eVelocidade")->text(), u"-1"_s);
        for (const char* name : {"eAvanco", "edtAvancoCupom", "edtMensagem1", "edtMensagem2"})
            QCOMPARE(edit(*w, name)->text(), QString());
        for (const char* name : {"cbModelo", "cbDPI", "cbBackFeed", "cbOrigem", "cbxPagCodigo", "cmbbxModeloCupom"})
            QCOMPARE(combo(*w, name)->currentIndex(), 0);
        QVERIFY(check(*w, "ckMemoria")->isChecked());
        QCOMPARE(combo(*w, "cmbbxCameraPessoa")->currentIndex(), -1);

        save(*w);
        QCOMPARE(f.dialogs().texts(), QStringList{kSucesso});
        QCOMPARE(dataIni(u"camera_pessoa"_s), u"-1"_s);
        const QString text = [&] {
            QFile file(f.programDir() + u"/Etiqueta.ini"_s);
            file.open(QIODevice::ReadOnly);
            return QString::fromUtf8(file.readAll());
        }();
        for (const char* key : {"porta", "temperatura", "margem", "avanco", "velocidade", "mensagem1", "mensagem2",
                                "imp_cupom", "avanco_cupom"})
            QVERIFY2(text.contains(QString::fromLatin1(key) + u'='), key);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"memoria"_s), u"S"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"temperatura"_s), u"10"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"margem"_s), u"10"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"velocidade"_s), u"-1"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"modelo"_s), u"0"_s);
        QCOMPARE(etq(u"IMPRESSORA"_s, u"imp_modelo_cupom"_s), u"0"_s);

        // Gravadas vazias (e "Limpar Memória" desmarcado), continuam assim.
        edit(*w, "eTemperatura")->clear();
        edit(*w, "eVelocidade")->clear();
        check(*w, "ckMemoria")->setChecked(false);
        save(*w);
        auto again = open();
        QCOMPARE(edit(*again, "eTemperatura")->text(), QString());
        QCOMPARE(edit(*again, "eVelocidade")->text(), QString());
        QCOMPARE(edit(*again, "eMargemEsquerda")->text(), u"10"_s);
        QVERIFY(!check(*again, "ckMemoria")->isChecked());
    }

    // Tudo que a janela edita, gravado por uma estação e lido por outra (outro
    // TDados, outra conexão, janela nova).
    void everyFieldRoundTrip()
    {
        {
            auto w = open();
            combo(*w, "cmbbxCameraPessoa")->setCurrentIndex(1);
            QRadioButton* rg = child<RadioGroup>(*w, "rdgrpValidacaoDocumento")->button(3);
            QTest::mouseClick(rg, Qt::LeftButton, {}, QPoint(8, rg->height() / 2));   // na marca
            check(*w, "chckbxGeraIdentifcador")->setChecked(false);
            number(*w, "edtTolerancia")->setValue(Money::fromCents(4500));
            edit(*w, "edtCaminhoFotoCamera")->setText(u"/srv/fotos; 'câmeras'"_s);
            edit(*w, "edtCaminhoRelatorio")->setText(u"/srv/relatórios"_s);
            combo(*w, "cmbbxImpressoraCupom")->setEditText(u"RAW:Balcao"_s);
            combo(*w, "cmbbxModeloCupom")->setCurrentIndex(12);
            edit(*w, "edtAvancoCupom")->setText(u"7"_s);
            combo(*w, "cbPorta")->setEditText(u"COM9:19200"_s);   // digitada, fora da lista
            combo(*w, "cbModelo")->setCurrentIndex(3);
            edit(*w, "eTemperatura")->setText(u"12"_s);
            combo(*w, "cbDPI")->setCurrentIndex(2);
            edit(*w, "eMargemEsquerda")->setText(u"3"_s);
            edit(*w, "eVelocidade")->setText(u"-1"_s);
            edit(*w, "eAvanco")->setText(u"4"_s);
            combo(*w, "cbBackFeed")->setCurrentIndex(1);
            combo(*w, "cbxPagCodigo")->setCurrentIndex(6);
            combo(*w, "cbOrigem")->setCurrentIndex(2);
            check(*w, "ckMemoria")->setChecked(true);
            edit(*w, "edtMensagem1")->setText(u"Obrigado; volte = sempre"_s);
            edit(*w, "edtMensagem2")->setText(u"C:\\Dados\\Sub"_s);
            number(*w, "edtMulta")->setValue(Money::fromRaw(21234));     // 2,1234 %
            number(*w, "edtJurosDia")->setValue(Money::fromRaw(333));    // 0,0333 %
            save(*w);
            QCOMPARE(f.dialogs().texts(), QStringList{kSucesso});
        }
        QCOMPARE(f.dados().CaminhoRelatorio, u"/srv/relatórios"_s);
        QCOMPARE(f.dados().pGeraIdentificadorAutomatico, u"N"_s);

        const db::Row row = configRow();
        QCOMPARE(row.toInt(u"VALIDACAO_DOC"), 3);
        QCOMPARE(row.toInt(u"GERA_IDENTIFICADOR_AUTOMATICO"), 0);
        QCOMPARE(row.toInt(u"TEMPO_MAXIMO_SAIDA_TICKET"), 45);
        QCOMPARE(Money::fromDb(row.value(u"MULTA"), 4), Money::fromRaw(21234));
        QCOMPARE(Money::fromDb(row.value(u"JUROS"), 4), Money::fromRaw(333));
        QCOMPARE(row.text(u"CAMINHO_FOTO_CAMERA"), u"/srv/fotos; 'câmeras'"_s);
        QCOMPARE(dataIni(u"camera_pessoa"_s), u"1"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"porta"_s), u"COM9:19200"_s);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"mensagem1"_s), u"Obrigado; volte = sempre"_s);

        std::unique_ptr<TDados> other = f.secondStation();
        AppContext ctx(*other, f.dialogs(), f.clock(), f.processes());
        auto w = open(ctx);
        QCOMPARE(combo(*w, "cmbbxCameraPessoa")->currentIndex(), 1);
        QCOMPARE(child<RadioGroup>(*w, "rdgrpValidacaoDocumento")->itemIndex(), 3);
        QVERIFY(!check(*w, "chckbxGeraIdentifcador")->isChecked());
        QCOMPARE(number(*w, "edtTolerancia")->wholeValue(), 45);
        QCOMPARE(edit(*w, "edtCaminhoFotoCamera")->text(), u"/srv/fotos; 'câmeras'"_s);
        QCOMPARE(edit(*w, "edtCaminhoRelatorio")->text(), u"/srv/relatórios"_s);
        QCOMPARE(combo(*w, "cmbbxImpressoraCupom")->currentText(), u"RAW:Balcao"_s);
        QCOMPARE(combo(*w, "cmbbxModeloCupom")->currentIndex(), 12);
        QCOMPARE(edit(*w, "edtAvancoCupom")->text(), u"7"_s);
        QCOMPARE(combo(*w, "cbPorta")->currentText(), u"COM9:19200"_s);
        QCOMPARE(combo(*w, "cbModelo")->currentIndex(), 3);
        QCOMPARE(edit(*w, "eTemperatura")->text(), u"12"_s);
        QCOMPARE(combo(*w, "cbDPI")->currentIndex(), 2);
        QCOMPARE(edit(*w, "eMargemEsquerda")->text(), u"3"_s);
        QCOMPARE(edit(*w, "eVelocidade")->text(), u"-1"_s);
        QCOMPARE(edit(*w, "eAvanco")->text(), u"4"_s);
        QCOMPARE(combo(*w, "cbBackFeed")->currentIndex(), 1);
        QCOMPARE(combo(*w, "cbxPagCodigo")->currentIndex(), 6);
        QCOMPARE(combo(*w, "cbOrigem")->currentIndex(), 2);
        QVERIFY(check(*w, "ckMemoria")->isChecked());
        QCOMPARE(edit(*w, "edtMensagem1")->text(), u"Obrigado; volte = sempre"_s);
        QCOMPARE(edit(*w, "edtMensagem2")->text(), u"C:\\Dados\\Sub"_s);
        QCOMPARE(number(*w, "edtMulta")->value(), Money::fromRaw(21234));
        QCOMPARE(number(*w, "edtJurosDia")->value(), Money::fromRaw(333));
        QCOMPARE(number(*w, "edtJurosDia")->text(), u"% 0,0333"_s);
        QVERIFY(other->CaminhoRelatorio.isEmpty());   // a outra estação só muda quando ela grava
    }

    // Trocar o modelo (o usuário) habilita o avanço da etiqueta só no PPLA; a
    // leitura do arquivo põe o modelo sem mexer na caixa.
    void modelChangeTogglesLabelFeed()
    {
        QVERIFY(IniFile(f.programDir() + u"/Etiqueta.ini"_s).write(u"CONFIGURACAO", u"modelo", u"3"_s));
        auto w = open();
        QComboBox* modelo = combo(*w, "cbModelo");
        QLineEdit* avanco = edit(*w, "eAvanco");
        QCOMPARE(modelo->currentIndex(), 3);
        QVERIFY(avanco->isEnabled());
        for (const auto& [index, enabled] : {std::pair{3, false}, {1, true}, {4, false}, {0, false}, {1, true}}) {
            modelo->setCurrentIndex(index);
            emit modelo->activated(index);
            QCOMPARE(avanco->isEnabled(), enabled);
        }
        modelo->setCurrentIndex(2);   // sem o usuário: nada muda
        QVERIFY(avanco->isEnabled());
    }

    // A primeira gravação de uma impressora de etiquetas numa estação nova
    // grava o desenho padrão do modelo: o ticket de teste sai sem erro nas
    // quatro linguagens.
    void firstLabelPrinterGetsDefaultLayout_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::newRow("PPLA") << 1;
        QTest::newRow("PPLB") << 2;
        QTest::newRow("ZPL II") << 3;
        QTest::newRow("EPL2") << 4;
    }
    void firstLabelPrinterGetsDefaultLayout()
    {
        QFETCH(int, modelo);
        f.printSink().clear();
        auto w = open();
        combo(*w, "cbPorta")->setEditText(u"TCP:127.0.0.1:9100"_s);
        combo(*w, "cbModelo")->setCurrentIndex(modelo);
        save(*w);
        QCOMPARE(f.dialogs().texts(), QStringList{kSucesso});
        const print::LabelLayout expected = EtiquetaIni::defaultLayout(print::LabelModel(modelo));
        const print::LabelLayout saved = EtiquetaIni(f.programDir() + u"/Etiqueta.ini"_s).layout();
        for (int i = 0; i < print::kLabelFieldCount; ++i)
            QCOMPARE(saved.sections[size_t(i)].vertical, expected.sections[size_t(i)].vertical);
        QCOMPARE(etq(u"nomeempresa"_s, u"multiplicadorH"_s), u"1"_s);

        f.dialogs().clear();
        QTest::mouseClick(child<QPushButton>(*w, "bEtqSimples"), Qt::LeftButton);
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QCOMPARE(f.printSink().documents.size(), 1);
        QVERIFY(!f.printSink().last().bytes.isEmpty());
    }

    // Uma estação sem saída de impressão: a janela abre, o editor do desenho
    // carrega e grava as seções e o teste de impressão não imprime nem avisa.
    void labelEditorWithoutPrintSink()
    {
        f.ctx().setPrintSink(nullptr);
        const auto restore = qScopeGuard([this] { f.ctx().setPrintSink(&f.printSink()); });
        f.printSink().clear();
        auto w = open();
        combo(*w, "cbPorta")->setEditText(u"TCP:127.0.0.1:9100"_s);
        combo(*w, "cbModelo")->setCurrentIndex(1);
        save(*w);
        QCOMPARE(f.dialogs().texts(), QStringList{kSucesso});

        QTest::mouseClick(child<QLabel>(*w, "lblPlacaVeiculo"), Qt::LeftButton);
        auto* gravar = child<QPushButton>(*w, "btbtnGravaEtiqueta");
        QVERIFY(gravar->isEnabled());
        edit(*w, "edtHorizontal")->setText(u"37"_s);
        QTest::mouseClick(gravar, Qt::LeftButton);
        QCOMPARE(etq(u"placa"_s, u"horizontal"_s), u"37"_s);

        f.dialogs().clear();
        QTest::mouseClick(child<QPushButton>(*w, "bEtqSimples"), Qt::LeftButton);
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QVERIFY(f.printSink().documents.isEmpty());
    }

    // Um desenho que alguém ajustou fica como está; o padrão de outra
    // linguagem, nunca mexido, passa ao do modelo escolhido; sem porta nada
    // do desenho é gravado.
    void savedLayoutFollowsModelOnlyWhileDefault()
    {
        {
            auto w = open();   // sem porta: só as chaves da impressora
            combo(*w, "cbModelo")->setCurrentIndex(3);
            save(*w);
            QCOMPARE(etq(u"placa"_s, u"vertical"_s), QString());
        }
        EtiquetaIni ini(f.programDir() + u"/Etiqueta.ini"_s);
        const print::LabelLayout ppla = EtiquetaIni::defaultLayout(print::LabelModel::etqPpla);
        for (int i = 0; i < print::kLabelFieldCount; ++i)
            QVERIFY(ini.writeSection(print::LabelField(i), ppla.sections[size_t(i)]));
        {
            auto w = open();
            combo(*w, "cbPorta")->setEditText(u"LPT1"_s);
            combo(*w, "cbModelo")->setCurrentIndex(3);
            save(*w);
        }
        QCOMPARE(etq(u"placa"_s, u"vertical"_s),
                 EtiquetaIni::defaultLayout(print::LabelModel::etqZPLII)[print::LabelField::placa].vertical);
        print::LabelSection ajustada = ini.section(print::LabelField::placa);
        ajustada.horizontal = u"9"_s;
        QVERIFY(ini.writeSection(print::LabelField::placa, ajustada));
        {
            auto w = open();
            combo(*w, "cbModelo")->setCurrentIndex(1);
            save(*w);
        }
        QCOMPARE(etq(u"placa"_s, u"horizontal"_s), u"9"_s);
        QCOMPARE(etq(u"placa"_s, u"vertical"_s),
                 EtiquetaIni::defaultLayout(print::LabelModel::etqZPLII)[print::LabelField::placa].vertical);
    }

    // Índices que não são números caem no 0; a webcam fica sem escolha.
    void badIndexesInFiles()
    {
        IniFile etqIni(f.programDir() + u"/Etiqueta.ini"_s);
        QVERIFY(etqIni.write(u"CONFIGURACAO", IniFile::Entries{{u"modelo"_s, u"abc"_s}, {u"dpi"_s, u"2"_s},
                                                                  {u"paginacodigo"_s, u""_s}}));
        QVERIFY(etqIni.write(u"IMPRESSORA", u"imp_modelo_cupom", u"x1"_s));
        QVERIFY(IniFile(f.programDir() + u"/Data.ini"_s).write(u"CAMERA", u"camera_pessoa", u"xyz"_s));
        auto w = open();
        QCOMPARE(combo(*w, "cbModelo")->currentIndex(), 0);
        QCOMPARE(combo(*w, "cbDPI")->currentIndex(), 2);
        QCOMPARE(combo(*w, "cbxPagCodigo")->currentIndex(), 0);
        QCOMPARE(combo(*w, "cmbbxModeloCupom")->currentIndex(), 0);
        QCOMPARE(combo(*w, "cmbbxCameraPessoa")->currentIndex(), -1);
    }

    // As caixas de número recusam o que não cabe nelas já na digitação.
    void numberBoxesRefuseInvalidInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("raw");   // décimos de milésimo

        QTest::newRow("multa com quatro casas") << u"edtMulta"_s << u"1,23456"_s << qint64(12345);
        QTest::newRow("juros com letras") << u"edtJurosDia"_s << u"0,0x33"_s << qint64(330);
        QTest::newRow("tolerância sem casas") << u"edtTolerancia"_s << u"30,5"_s << qint64(3050000);
        QTest::newRow("tolerância cabe num INTEGER") << u"edtTolerancia"_s << u"12345678901"_s << qint64(1234567890000);
        QTest::newRow("tolerância só números") << u"edtTolerancia"_s << u"abc"_s << qint64(0);
    }

    void numberBoxesRefuseInvalidInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(qint64, raw);
        auto w = open();
        NumberEdit* e = w->findChild<NumberEdit*>(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, typed);
        QCOMPARE(e->value().raw(), raw);
    }

    // O banco recusa a gravação: a caixa de erro mostra o motivo do servidor e
    // nada é gravado, nem a linha nem os arquivos.
    void refusedByDatabase()
    {
        f.db().execScript(u"CREATE EXCEPTION TST_TOLERANCIA 'Tolerância negativa não é permitida'"_s);
        f.db().execScript(u"CREATE TRIGGER TST_CONFIGURACAO FOR CONFIGURACAO BEFORE UPDATE AS BEGIN "
                          u"IF (NEW.TEMPO_MAXIMO_SAIDA_TICKET < 0) THEN EXCEPTION TST_TOLERANCIA; END"_s);
        {
            auto w = open();
            number(*w, "edtTolerancia")->setValue(Money::fromCents(-500));
            edit(*w, "edtCaminhoRelatorio")->setText(u"/srv/nunca"_s);
            save(*w);
        }
        f.db().execScript(u"DROP TRIGGER TST_CONFIGURACAO"_s);
        f.db().execScript(u"DROP EXCEPTION TST_TOLERANCIA"_s);

        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QVERIFY2(f.dialogs().lastText().contains(u"Tolerância negativa não é permitida"_s),
                 qPrintable(f.dialogs().lastText()));
        QCOMPARE(configRow().toInt(u"TEMPO_MAXIMO_SAIDA_TICKET"), 15);
        QCOMPARE(configRow().text(u"CAMINHO_RELATORIO"), QString());
        QVERIFY(!QFile::exists(f.programDir() + u"/Etiqueta.ini"_s));
        QVERIFY(!QFile::exists(f.programDir() + u"/Data.ini"_s));
        QVERIFY(f.dados().CaminhoRelatorio != u"/srv/nunca");
    }

    // Um arquivo que não pôde ser gravado é dito, nunca "gravado com sucesso".
    void failedWrite_data()
    {
        QTest::addColumn<QString>("blocked");   // o que vira pasta, ou "folder" = pasta do programa ausente
        QTest::addColumn<QStringList>("messages");

        const QString etqFail = TfrmConfiguracoes::arquivoNaoGravadoText(u"Etiqueta.ini"_s);
        const QString dataFail = TfrmConfiguracoes::arquivoNaoGravadoText(u"Data.ini"_s);
        QTest::newRow("Etiqueta.ini") << u"Etiqueta.ini"_s << QStringList{etqFail};
        QTest::newRow("Data.ini") << u"Data.ini"_s << QStringList{dataFail};
        QTest::newRow("pasta do programa ausente") << u"folder"_s << QStringList{dataFail, etqFail};
    }

    void failedWrite()
    {
        QFETCH(QString, blocked);
        QFETCH(QStringList, messages);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = dir.path();
        if (blocked == u"folder")
            folder += u"/nao-existe"_s;
        else
            QVERIFY(QDir(folder).mkdir(blocked));
        const QString saved = f.programDir();
        f.dados().setProgramDir(folder);
        {
            auto w = open();
            edit(*w, "edtCaminhoRelatorio")->setText(u"/srv/rel"_s);
            save(*w);
        }
        f.dados().setProgramDir(saved);

        QCOMPARE(f.dialogs().texts(), messages);
        QCOMPARE(configRow().text(u"CAMINHO_RELATORIO"), u"/srv/rel"_s);   // a linha foi gravada antes
        if (blocked == u"Data.ini")
            QCOMPARE(IniFile(folder + u"/Etiqueta.ini"_s).read(u"CONFIGURACAO", u"modelo"), u"0"_s);
        if (blocked == u"Etiqueta.ini")
            QCOMPARE(IniFile(folder + u"/Data.ini"_s).read(u"CAMERA", u"camera_pessoa"), u"-1"_s);
    }

    // Sem a linha de CONFIGURACAO: caixas zeradas, os arquivos gravados e o aviso.
    void noConfigurationRow()
    {
        f.db().exec(u"DELETE FROM CONFIGURACAO"_s);
        {
            auto w = open();
            QVERIFY(w->pIDRegistro().isEmpty());
            QCOMPARE(number(*w, "edtMulta")->value(), Money());
            QCOMPARE(number(*w, "edtTolerancia")->wholeValue(), 0);
            QCOMPARE(edit(*w, "edtCaminhoRelatorio")->text(), QString());
            QVERIFY(!check(*w, "chckbxGeraIdentifcador")->isChecked());
            edit(*w, "edtMensagem1")->setText(u"só desta estação"_s);
            save(*w);
        }
        const int rows = f.db().selectOne(u"SELECT COUNT(*) FROM CONFIGURACAO"_s)->values().first().toInt();
        f.db().exec(u"INSERT INTO CONFIGURACAO (ID_REGISTRO, VALIDACAO_DOC, CAMINHO_RELATORIO, MULTA, JUROS, "
                    u"GERA_IDENTIFICADOR_AUTOMATICO, TEMPO_MAXIMO_SAIDA_TICKET, CAMINHO_FOTO_CAMERA, "
                    u"GERA_CONTA_RECEBER_AUTOMATICO) VALUES (1, 0, '', 2, 0.033, 1, 15, '', 0)"_s);

        QCOMPARE(f.dialogs().texts(), QStringList{TfrmConfiguracoes::semRegistroText()});
        QCOMPARE(rows, 0);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"mensagem1"_s), u"só desta estação"_s);
        QCOMPARE(dataIni(u"camera_pessoa"_s), u"-1"_s);
    }


    // O modelo da impressora de etiquetas escolhido com o mouse na lista
    // aberta é o que "Salvar" grava (e habilita o avanço só no PPLA); a roda
    // do mouse passando depois sobre o combo não o troca.
    void modelPickedWithMouse_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("avanco");
        QTest::addColumn<bool>("mdi");
        QTest::newRow("etqZPLII") << 3 << false << false;
        QTest::newRow("etqPpla") << 1 << true << false;
        QTest::newRow("etqEpl2 no MDI") << 4 << false << true;
        QTest::newRow("etqPplb no MDI") << 2 << false << true;
    }
    void modelPickedWithMouse()
    {
        QFETCH(int, index);
        QFETCH(bool, avanco);
        QFETCH(bool, mdi);
        QMdiArea area;
        area.resize(1000, 700);
        auto w = std::make_unique<TfrmConfiguracoes>(f.ctx(), devices());
        if (mdi) {
            area.addSubWindow(w.get())->resize(w->size());
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
        } else {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        }
        combo(*w, "cbPorta")->setEditText(u"LPT1"_s);
        child<QTabWidget>(*w, "pgcntrlConfiguracao")->setCurrentIndex(2);
        QComboBox* modelo = combo(*w, "cbModelo");
        QTest::mouseClick(modelo, Qt::LeftButton);
        QAbstractItemView* view = modelo->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QVERIFY(!item.isEmpty());
        // A lista ignora o soltar do mesmo clique que a abriu.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(modelo->currentIndex(), index);
        QCOMPARE(edit(*w, "eAvanco")->isEnabled(), avanco);
        // A roda do mouse passando sobre o combo sem foco não troca o modelo.
        edit(*w, "eTemperatura")->setFocus();
        for (const int delta : {120, 120, -120 * 3}) {
            QWheelEvent wheel(QPointF(5, 5), modelo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(modelo, &wheel);
            QCOMPARE(modelo->currentIndex(), index);
        }
        QCOMPARE(modelo->currentIndex(), index);
        save(*w);
        QCOMPARE(etq(u"CONFIGURACAO"_s, u"modelo"_s), QString::number(index));
    }

    // Cada página inteira no tamanho da janela, sozinha e como sub-janela do
    // MDI (onde a moldura come parte dos 630 × 634): nenhum controle cortado
    // ou sobre outro. As imagens ficam na pasta do teste para conferência.
    void pagesLayout_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("mdi");
        QTest::addColumn<QString>("secao");   // seção aberta no editor da etiqueta
        for (int page = 0; page < 4; ++page) {
            QTest::addRow("pagina %d", page) << page << false << QString();
            QTest::addRow("pagina %d no MDI", page) << page << true << QString();
        }
        // O editor mostra a caixa do logotipo ou a da altura das barras.
        for (const QString& secao : {u"logomarca"_s, u"codigobarra"_s, u"identificador"_s})
            QTest::addRow("etiqueta %s no MDI", qPrintable(secao)) << 2 << true << secao;
    }
    void pagesLayout()
    {
        QFETCH(int, page);
        QFETCH(bool, mdi);
        QFETCH(QString, secao);
        QMdiArea area;
        area.resize(1366, 700);
        auto* w = new TfrmConfiguracoes(f.ctx(), devices());
        std::unique_ptr<TfrmConfiguracoes> own;
        QWidget* top = w;
        if (mdi) {
            QMdiSubWindow* sub = area.addSubWindow(w);
            sub->resize(w->size());
            area.show();
            sub->show();
            top = &area;
        } else {
            own.reset(w);
            w->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(top));
        auto* pages = child<QTabWidget>(*w, "pgcntrlConfiguracao");
        pages->setCurrentIndex(page);
        if (!secao.isEmpty())
            QVERIFY(w->findChild<EtiquetaLayoutEditor*>()->CarregaCampoEtiqueta(secao, false));
        QCoreApplication::processEvents();
        if (!mdi)
            QCOMPARE(w->size(), QSize(630, 634));
        w->grab().save(QCoreApplication::applicationDirPath()
                       + u"/configuracoes_%1%2%3.png"_s.arg(page).arg(mdi ? u"_mdi"_s : QString(), secao));
        const QStringList problems = LayoutCheck::problems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Maximizada e restaurada no MDI, a janela volta aos 630 × 634 e cabe
    // maximizada numa tela de 1366 × 768.
    void maximizeAndRestore()
    {
        QMdiArea area;
        area.resize(1366 - 180, 768 - 120);   // a barra lateral, o menu e a barra de status ocupam o resto
        auto* w = new TfrmConfiguracoes(f.ctx(), devices());
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->resize(w->size());
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        child<QTabWidget>(*w, "pgcntrlConfiguracao")->setCurrentIndex(2);
        sub->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY2(area.viewport()->rect().contains(sub->geometry()), "maximizada passa da área do MDI");
        QStringList problems = LayoutCheck::problems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        sub->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(sub->size(), QSize(630, 634));
        QVERIFY(sub->geometry().contains(w->geometry().translated(sub->pos())));
        problems = LayoutCheck::problems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void folderPickers()
    {
        auto w = open();
        QTest::mouseClick(child<QPushButton>(*w, "btbtnCaminhoRelatorio"), Qt::LeftButton);
        QCOMPARE(m_lastPickStart, f.programDir());
        QCOMPARE(edit(*w, "edtCaminhoRelatorio")->text(), u"/srv/escolhida"_s);
        edit(*w, "edtCaminhoFotoCamera")->setText(u"/srv/fotos"_s);
        QTest::mouseClick(child<QPushButton>(*w, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(m_lastPickStart, u"/srv/fotos"_s);
        QCOMPARE(edit(*w, "edtCaminhoFotoCamera")->text(), u"/srv/escolhida"_s);
        QCOMPARE(configRow().text(u"CAMINHO_RELATORIO"), QString());   // nada gravado antes de "Salvar"
    }
};

QTEST_MAIN(TestConfiguracoes)
#include "test_configuracoes.moc"
