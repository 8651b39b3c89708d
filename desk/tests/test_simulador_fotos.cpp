// Simulador de tarifa e visualizador de fotos da câmera, sobre um banco de
// verdade: a tarifa e o "Tabela : " de uma tarifa pequena, a caixa de data
// vazia, as fotos de um evento na ordem dos nomes e as falhas da abertura.
#include "core/tests/CoreFixture.h"
#include "desk/ImageSlider.h"
#include "desk/NullableDateTimeEdit.h"
#include "desk/untSimuladorTarifa.h"
#include "desk/untVisualizadorFotoCamera.h"
#include "platform/widgets/NumberEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Segunda-feira, 10:00 no relógio de parede.
const QDateTime kEntrada(QDate(2026, 3, 16), QTime(10, 0), Qt::UTC);

QStringList itens(const QListWidget* lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

// Cor dominante de uma foto (o JPEG não guarda a cor exata).
char corDominante(const QImage& foto)
{
    const QColor c = foto.pixelColor(foto.width() / 2, foto.height() / 2);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return 'R';
    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
        return 'G';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return 'B';
    return '?';
}

}  // namespace

class TestSimuladorFotos : public QObject {
    Q_OBJECT

    CoreFixture f;
    int m_carro = 0;
    int m_moto = 0;
    int m_van = 0;
    QTemporaryDir m_fotos;

    int addTipo(const QString& descricao)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D) RETURNING ID_TIPO"_s,
            {{u"D"_s, descricao}}));
    }

    // Tarifa do dia todo, todos os dias, 15 minutos de tolerância, julgada na
    // saída, com as faixas dadas, ligada ao tipo.
    void addTarifa(int id, const QString& descricao, int tipo,
                   const QList<std::tuple<QString, QString, double>>& faixas)
    {
        f.db().action([&](db::Transaction& tx) {
            tx.exec(u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO, VALOR_MAXIMO, TOLERANCIA, INICIO,"
                    " FIM, SEG, TER, QUA, QUI, SEX, SAB, DOM, BASEAR_EM)"
                    " VALUES (:ID, :D, 1, 0, 15, 0, 1440, 1, 1, 1, 1, 1, 1, 1, 0)"_s,
                    {{u"ID"_s, id}, {u"D"_s, descricao}});
            int item = id * 100;
            for (const auto& [de, ate, valor] : faixas)
                tx.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                        " VALUES (:ID, :T, :DE, :ATE, :V)"_s,
                        {{u"ID"_s, ++item}, {u"T"_s, id}, {u"DE"_s, de}, {u"ATE"_s, ate},
                         {u"V"_s, valor}});
            tx.exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID) VALUES (:T, :V)"_s,
                    {{u"T"_s, id}, {u"V"_s, tipo}});
        });
    }

    void setPastaFotos(const QString& pasta)
    {
        f.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = :P"_s, {{u"P"_s, pasta}});
    }

    void gravaFoto(const QString& nome, Qt::GlobalColor cor)
    {
        QImage foto(16, 12, QImage::Format_RGB32);
        foto.fill(cor);
        QVERIFY(foto.save(QDir(m_fotos.path()).filePath(nome), "JPG"));
    }

    static void escolheTipo(TfrmSimuladorTarifa& w, const QString& descricao)
    {
        auto* tipo = w.findChild<QComboBox*>(u"cmbbxTipo"_s);
        tipo->setCurrentIndex(tipo->findText(descricao));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_simulador_fotos"_s), qPrintable(f.error()));
        // Inseridos fora da ordem alfabética: a lista segue a descrição, não a chave.
        m_moto = addTipo(u"Moto"_s);
        m_van = addTipo(u"Van"_s);
        m_carro = addTipo(u"Carro"_s);
        addTarifa(1, u"Diurno"_s, m_carro, {{u"00:00"_s, u"01:00"_s, 5.0}, {u"01:00"_s, u"02:00"_s, 3.0}});
        addTarifa(2, u"Quebrada"_s, m_van, {{u"0a:00"_s, u"01:00"_s, 4.0}});
        f.clock().set(kEntrada);

        QVERIFY(m_fotos.isValid());
        gravaFoto(u"15-16032026101500.jpg"_s, Qt::red);
        gravaFoto(u"15-15032026235959.jpg"_s, Qt::green);    // dia anterior, nome menor
        gravaFoto(u"15-16032026101500-2.jpg"_s, Qt::blue);   // segunda foto no mesmo segundo
        gravaFoto(u"150-16032026101500.jpg"_s, Qt::red);
        gravaFoto(u"5-16032026101500.jpg"_s, Qt::red);
        gravaFoto(u"15-16032026101500.png"_s, Qt::red);
        QVERIFY(QDir(m_fotos.path()).mkdir(u"15-pasta.jpg"_s));
        QFile ruim(QDir(m_fotos.path()).filePath(u"16-16032026101500.jpg"_s));
        QVERIFY(ruim.open(QIODevice::WriteOnly));
        ruim.write("isto não é um JPEG");
    }

    void cleanupTestCase() { f.drop(); }

    void init() { f.dialogs().clear(); }

    // Ao abrir: o primeiro tipo pela descrição e o instante atual nas duas caixas.
    void simuladorAoAbrir()
    {
        TfrmSimuladorTarifa w(f.ctx());
        w.show();
        auto* tipo = w.findChild<QComboBox*>(u"cmbbxTipo"_s);
        QCOMPARE(tipo->count(), 3);
        QCOMPARE(tipo->currentText(), u"Carro"_s);
        QCOMPARE(tipo->currentData().toInt(), m_carro);
        for (const char* nome : {"dtedtEntrada", "dtedtSaida"}) {
            auto* e = w.findChild<NullableDateTimeEdit*>(QString::fromLatin1(nome));
            QCOMPARE(e->value(), std::optional<QDateTime>(kEntrada));
            QCOMPARE(e->lineEdit()->text(), u"16/03/2026 10:00:00"_s);
        }
        QCOMPARE(w.findChild<QLabel*>(u"lblTabela"_s)->text(), u"Tabela"_s);
        QCOMPARE(w.windowTitle(), u"Simulador de Tarifa"_s);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void calcular_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("minutos");      // saída - entrada
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tabela");

        QTest::newRow("dentro da tolerância") << u"Carro"_s << 10 << u"0,00"_s << u"Tabela : 1-Diurno"_s;
        QTest::newRow("primeira faixa") << u"Carro"_s << 16 << u"5,00"_s << u"Tabela : 1-Diurno"_s;
        QTest::newRow("duas faixas") << u"Carro"_s << 90 << u"8,00"_s << u"Tabela : 1-Diurno"_s;
        QTest::newRow("dois dias") << u"Carro"_s << (2 * 24 * 60 + 90) << u"24,00"_s
                                   << u"Tabela : 1-Diurno"_s;
        QTest::newRow("saída antes da entrada") << u"Carro"_s << -30 << u"0,00"_s << u"Tabela : "_s;
        QTest::newRow("tipo sem tarifa") << u"Moto"_s << 90 << u"0,00"_s << u"Tabela : "_s;
    }

    void calcular()
    {
        QFETCH(QString, tipo);
        QFETCH(int, minutos);
        QFETCH(QString, valor);
        QFETCH(QString, tabela);

        TfrmSimuladorTarifa w(f.ctx());
        w.show();
        escolheTipo(w, tipo);
        w.findChild<NullableDateTimeEdit*>(u"dtedtSaida"_s)->setValue(kEntrada.addSecs(minutos * 60));
        w.findChild<QPushButton*>(u"btbtnSalvar"_s)->click();

        QCOMPARE(w.findChild<NumberEdit*>(u"crrncedtValorCalculado"_s)->text(), valor);
        QCOMPARE(w.findChild<QLabel*>(u"lblTabela"_s)->text(), tabela);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Uma caixa limpa não chega ao cálculo (seria 30/12/1899: milhares de dias
    // de consultas): "0,00", "Tabela : " e o foco na caixa vazia.
    void caixaVaziaNaoCalcula_data()
    {
        QTest::addColumn<bool>("limpaEntrada");
        QTest::addColumn<bool>("limpaSaida");
        QTest::addColumn<QString>("foco");
        QTest::newRow("entrada") << true << false << u"dtedtEntrada"_s;
        QTest::newRow("saída") << false << true << u"dtedtSaida"_s;
        QTest::newRow("as duas") << true << true << u"dtedtEntrada"_s;
    }

    void caixaVaziaNaoCalcula()
    {
        QFETCH(bool, limpaEntrada);
        QFETCH(bool, limpaSaida);
        QFETCH(QString, foco);

        TfrmSimuladorTarifa w(f.ctx());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* entrada = w.findChild<NullableDateTimeEdit*>(u"dtedtEntrada"_s);
        auto* saida = w.findChild<NullableDateTimeEdit*>(u"dtedtSaida"_s);
        auto* calcular = w.findChild<QPushButton*>(u"btbtnSalvar"_s);
        auto* valor = w.findChild<NumberEdit*>(u"crrncedtValorCalculado"_s);
        auto* tabela = w.findChild<QLabel*>(u"lblTabela"_s);

        // Um resultado anterior, que a caixa vazia tem de apagar.
        saida->setValue(kEntrada.addSecs(90 * 60));
        calcular->click();
        QCOMPARE(valor->text(), u"8,00"_s);

        if (limpaEntrada)
            entrada->clearButton()->click();
        if (limpaSaida)
            saida->clearButton()->click();
        calcular->setFocus();
        QVERIFY(entrada->isNull() == limpaEntrada && saida->isNull() == limpaSaida);

        const int comandos = f.db().statementCount();
        calcular->click();
        QCOMPARE(f.db().statementCount(), comandos);
        QCOMPARE(valor->text(), u"0,00"_s);
        QCOMPARE(tabela->text(), u"Tabela : "_s);
        QCOMPARE(QApplication::focusWidget(), w.findChild<NullableDateTimeEdit*>(foco)->lineEdit());
        QVERIFY(f.dialogs().records.isEmpty());

        // "Agora" devolve o instante do relógio, e o cálculo volta.
        f.clock().set(kEntrada.addSecs(16 * 60));
        saida->nowButton()->click();
        if (limpaEntrada)
            entrada->setValue(kEntrada);
        calcular->click();
        QCOMPARE(valor->text(), u"5,00"_s);
        QCOMPARE(tabela->text(), u"Tabela : 1-Diurno"_s);
        f.clock().set(kEntrada);
    }

    // Uma faixa com hora malformada termina o clique na caixa padrão de erro.
    void erroDoCalculo()
    {
        TfrmSimuladorTarifa w(f.ctx());
        w.show();
        escolheTipo(w, u"Van"_s);
        w.findChild<NullableDateTimeEdit*>(u"dtedtSaida"_s)->setValue(kEntrada.addSecs(90 * 60));
        w.findChild<QPushButton*>(u"btbtnSalvar"_s)->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblTabela"_s)->text(), u"Tabela"_s);
    }

    // O texto digitado: data com ou sem hora; o que não é data volta ao último valor.
    void caixaDigitada_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("fica");
        QTest::newRow("completa") << u"17/03/2026 08:05:09"_s << u"17/03/2026 08:05:09"_s;
        QTest::newRow("sem segundos") << u"17/03/2026 08:05"_s << u"17/03/2026 08:05:00"_s;
        QTest::newRow("só a data") << u" 17/03/2026 "_s << u"17/03/2026 00:00:00"_s;
        QTest::newRow("dia inexistente") << u"31/02/2026 08:00"_s << u"16/03/2026 10:00:00"_s;
        QTest::newRow("hora inexistente") << u"17/03/2026 24:00"_s << u"16/03/2026 10:00:00"_s;
        QTest::newRow("incompleta") << u"17/03/20"_s << u"16/03/2026 10:00:00"_s;
        QTest::newRow("sinal") << u"17/03/+026"_s << u"16/03/2026 10:00:00"_s;
        QTest::newRow("vazia") << u"  "_s << QString();
    }

    void caixaDigitada()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, fica);

        NullableDateTimeEdit e(f.clock());
        e.setValue(kEntrada);
        e.lineEdit()->setText(digitado);
        Q_EMIT e.lineEdit()->editingFinished();
        QCOMPARE(e.lineEdit()->text(), fica);
        QCOMPARE(e.value(), NullableDateTimeEdit::parse(fica));
    }

    // As fotos do evento, e só dele, na ordem dos nomes dos arquivos.
    void fotosDoEvento()
    {
        setPastaFotos(m_fotos.path());
        TfrmVisualizadorFotoCamera w(f.ctx());
        w.pLog = u" 15\t"_s;
        QVERIFY(w.FormShow());
        QVERIFY(f.dialogs().records.isEmpty());
        QVERIFY(w.windowState() & Qt::WindowMaximized);

        QCOMPARE(itens(w.findChild<QListWidget*>(u"FileListBox1"_s)),
                 (QStringList{u"15-15032026235959.jpg"_s, u"15-16032026101500-2.jpg"_s,
                              u"15-16032026101500.jpg"_s}));
        ImageSlider* slider = w.findChild<ImageSlider*>(u"dxImageSlider1"_s);
        QCOMPARE(slider->count(), 3);
        QCOMPARE(slider->currentIndex(), 0);
        QString cores;
        for (const QImage& foto : slider->images())
            cores += QLatin1Char(corDominante(foto));
        QCOMPARE(cores, u"GBR"_s);
        // A barra vertical passa de uma foto a outra.
        QCOMPARE(slider->scrollBar()->maximum(), 2);
        slider->scrollBar()->setValue(2);
        QCOMPARE(slider->currentIndex(), 2);

        // Uma abertura de novo (outro evento) não guarda nada da anterior.
        w.setProperty("pLog", u"150"_s);
        QVERIFY(w.FormShow());
        QCOMPARE(itens(w.findChild<QListWidget*>(u"FileListBox1"_s)),
                 QStringList{u"150-16032026101500.jpg"_s});
        QCOMPARE(slider->count(), 1);
    }

    void eventoSemFotos()
    {
        setPastaFotos(m_fotos.path());
        TfrmVisualizadorFotoCamera w(f.ctx());
        w.pLog = u"7"_s;
        QVERIFY(w.FormShow());
        QCOMPARE(w.slider()->count(), 0);
        QCOMPARE(w.slider()->currentIndex(), -1);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Pasta que não existe ou arquivo que não é imagem: a caixa padrão de erro
    // e a janela nem chega a abrir.
    void falhaAoAbrir_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("erro");
        const QString inexistente = m_fotos.path() + u"/nao-existe"_s;
        QTest::newRow("pasta inexistente") << inexistente << u"15"_s
                                           << u"Nome de arquivo inválido: "_s + inexistente;
        QTest::newRow("pasta vazia") << QString() << u"15"_s << u"Nome de arquivo inválido: "_s;
        QTest::newRow("arquivo ruim")
            << m_fotos.path() << u"16"_s
            << u"Não foi possível carregar a imagem %1."_s.arg(
                   QDir(m_fotos.path()).filePath(u"16-16032026101500.jpg"_s));
    }

    void falhaAoAbrir()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, log);
        QFETCH(QString, erro);
        setPastaFotos(pasta);

        TfrmVisualizadorFotoCamera w(f.ctx());
        w.pLog = log;
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QCOMPARE(f.dialogs().records.first().text, erro);
    }
};

QTEST_MAIN(TestSimuladorFotos)
#include "test_simulador_fotos.moc"
