// Tarifas: o gerador de faixas, a lista de faixas na memória, os tipos de
// veículo escolhidos na lista de seleção e a gravação de tudo numa transação.
#include "core/WindowOpener.h"
#include "core/tests/UsuariosFixture.h"
#include "core/untSelecionaRegistros.h"
#include "platform/widgets/NumberEdit.h"
#include "registers/TarifaFaixas.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroTarifas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const RegisterCase kTarifas{u"TfrmCadastroTarifas"_s, &TfrmCadastroTarifas::registerSpec,
                            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                return std::make_unique<TfrmCadastroTarifas>(ctx, modulo);
                            }};

// "DE-ATE=valor" de cada faixa.
QStringList faixasTexto(const std::vector<tarifa::Faixa>& faixas)
{
    QStringList out;
    for (const tarifa::Faixa& f : faixas)
        out << f.de + u"-"_s + f.ate + u"="_s + f.valor.toBR(2);
    return out;
}

class RecordingOpener : public WindowOpener {
public:
    QStringList opened;    // janelas na área
    QStringList dialogs;   // diálogos: classe/módulo/dono
    QPointer<QDialog> last;
    QWidget* CriarJanela(const QString& FClass, int Modulo) override
    {
        opened << FClass + u"/"_s + QString::number(Modulo);
        return nullptr;
    }
    std::unique_ptr<QWidget> CriarDialogo(const QString& FClass, int Modulo, QWidget* Owner) override
    {
        dialogs << FClass + u"/"_s + QString::number(Modulo) + u"/"_s + (Owner ? Owner->objectName() : QString());
        auto d = std::make_unique<QDialog>(Owner);
        d->setObjectName(FClass);
        last = d.get();
        return d;
    }
};

}  // namespace

class TestCadastrosTarifas : public QObject, RegisterSuite {
    Q_OBJECT

    std::unique_ptr<TfrmCadastroTarifas> openTarifas(int modulo = 4)
    {
        auto w = regtest::open(kTarifas, f, picker, modulo);
        return std::unique_ptr<TfrmCadastroTarifas>(static_cast<TfrmCadastroTarifas*>(w.release()));
    }

    // Painel aberto por Incluir (ou Alterar), preenchido e gravado.
    static void gera(TfrmCadastroTarifas& w, const QString& de, const QString& ate, double intervalo, double valor)
    {
        child<QPushButton>(w, u"btbtnIncluiFaixa")->click();
        child<QLineEdit>(w, u"edtDe")->setText(de);
        child<QLineEdit>(w, u"edtAte")->setText(ate);
        child<NumberEdit>(w, u"edtIntevalo")->setValue(Money::fromDouble(intervalo));
        child<NumberEdit>(w, u"edtValorFaixa")->setValue(Money::fromDouble(valor));
        child<QPushButton>(w, u"btbtnGravaFaixa")->click();
    }

    // Abre a lista de tipos, marca as linhas de `marcar` (descrições) ou
    // "Selecionar Todos" e confirma.
    void escolheTipos(TfrmCadastroTarifas& w, const QStringList& marcar, bool todos = false)
    {
        f.dialogs().modalHandler = [&](QDialog& d) {
            auto& dlg = static_cast<TfrmSelecionaRegistros&>(d);
            if (todos)
                dlg.findChild<QCheckBox*>(u"chckbxSelecionarTodos"_s)->click();
            for (int i = 0; i < int(dlg.registros().size()); ++i)
                if (marcar.contains(dlg.registros().at(std::size_t(i)).DESCRICAO))
                    dlg.alternar(i);
            return int(QDialog::Accepted);
        };
        child<QPushButton>(w, u"btbtnTipoVeiculo")->click();
        f.dialogs().modalHandler = nullptr;
    }

    qint64 tipo(const QString& descricao)
    {
        return verifier->select(u"SELECT ID_TIPO FROM TIPOS_VEICULO WHERE DESCRICAO = :D"_s, {{u"D"_s, descricao}})
            .at(0)
            .toInt64(u"ID_TIPO");
    }
    QList<qint64> tiposGravados(qint64 tarifa)
    {
        QList<qint64> out;
        for (const db::Row& r : verifier->select(u"SELECT TIPO_VEICULO_ID FROM TABELA_PRECO_VEICULO"
                                                 " WHERE TABELA_PRECO_ID = :T ORDER BY TIPO_VEICULO_ID"_s,
                                                 {{u"T"_s, tarifa}}))
            out << r.toInt64(u"TIPO_VEICULO_ID");
        return out;
    }
    QStringList faixasGravadas(qint64 tarifa)
    {
        std::vector<tarifa::Faixa> faixas;
        for (const db::Row& r : verifier->select(u"SELECT DE, ATE, VALOR FROM TABELA_PRECO_ITENS"
                                                 " WHERE TABELA_PRECO_ID = :T ORDER BY DE"_s,
                                                 {{u"T"_s, tarifa}}))
            faixas.push_back({.de = r.text(u"DE"), .ate = r.text(u"ATE"), .valor = Money::fromDb(r.value(u"VALOR"), 4)});
        return faixasTexto(faixas);
    }
    int linhas(const QString& tabela)
    {
        return verifier->select(u"SELECT COUNT(*) AS N FROM "_s + tabela).at(0).toInt(u"N");
    }
    qint64 tarifaGravada(const QString& descricao, int inicio, int fim, const QString& dias)
    {
        db::Binds b{{u"D"_s, descricao}, {u"I"_s, inicio}, {u"F"_s, fim}};
        QString cols, vals;
        for (int i = 0; i < 7; ++i) {
            const QString c = QStringList{u"SEG"_s, u"TER"_s, u"QUA"_s, u"QUI"_s, u"SEX"_s, u"SAB"_s, u"DOM"_s}.at(i);
            cols += u", "_s + c;
            vals += u", "_s + (dias.at(i) == u'1' ? u"1"_s : u"0"_s);
        }
        return f.db().insertReturning(u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO, INICIO, FIM, BASEAR_EM"_s + cols +
                                          u") VALUES (0, :D, 1, :I, :F, 1"_s + vals + u") RETURNING ID"_s,
                                      b);
    }
    void faixaGravada(qint64 tarifa, const QString& de, const QString& ate, double valor)
    {
        f.db().exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR) VALUES (0, :T, :DE, :ATE, :V)"_s,
                    {{u"T"_s, tarifa}, {u"DE"_s, de}, {u"ATE"_s, ate}, {u"V"_s, valor}});
    }
    // Caixas de erro mostradas.
    int erros()
    {
        const auto& r = f.dialogs().records;
        return int(std::count_if(r.begin(), r.end(), [](const RecordingDialogs::Record& x) { return x.call == u"error"; }));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_cadastros_tarifas"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        f.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM TABELA_PRECO_VEICULO"_s);
            tx.exec(u"DELETE FROM TABELA_PRECO_ITENS"_s);
            tx.exec(u"DELETE FROM TABELA_PRECO"_s);
        });
        resetCase();
        usuarios::direitos(f.db(), f.dados().pGrupoUsuario.toInt(), 4, u"SSSS"_s);
    }

    // --- gerador (classe pura) ---

    void gerador_data()
    {
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("intervalo");
        QTest::addColumn<QStringList>("faixas");
        QTest::newRow("uma hora em 25") << 0 << 60 << 25
                                        << QStringList{u"00:01-00:25=5,00"_s, u"00:26-00:50=5,00"_s, u"00:51-01:15=5,00"_s};
        QTest::newRow("inicio igual ao fim") << 60 << 60 << 30 << QStringList{u"01:01-01:30=5,00"_s};
        QTest::newRow("fim antes do inicio") << 120 << 60 << 10 << QStringList{u"02:01-02:10=5,00"_s};
        QTest::newRow("fim exato") << 0 << 60 << 30 << QStringList{u"00:01-00:30=5,00"_s, u"00:31-01:00=5,00"_s};
        QTest::newRow("passa de 24 h") << 0 << 1470 << 1470 << QStringList{u"00:01-24:30=5,00"_s};
    }
    void gerador()
    {
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(int, intervalo);
        QFETCH(QStringList, faixas);
        const auto geradas = tarifa::gerarFaixas(inicio, fim, intervalo, Money::fromCents(500));
        QCOMPARE(faixasTexto(geradas), faixas);
        for (const tarifa::Faixa& g : geradas)
            QCOMPARE(g.id, 0);
    }

    void listaDeFaixas()
    {
        tarifa::FaixasPreco lista;
        lista.carregar({{.id = 7, .de = u"00:01"_s, .ate = u"00:30"_s, .valor = Money::fromCents(300)},
                        {.id = 8, .de = u"00:31"_s, .ate = u"01:00"_s, .valor = Money::fromCents(400)}});
        lista.acrescentar(tarifa::gerarFaixas(60, 90, 30, Money::fromCents(900)));
        lista.alterar(2, u"01:01"_s, u"02:00"_s, Money::fromCents(950));   // nova: continua nova
        lista.alterar(0, u"00:00"_s, u"00:30"_s, Money::fromCents(350));
        lista.excluir(1);
        QCOMPARE(faixasTexto(lista.faixas()), (QStringList{u"00:00-00:30=3,50"_s, u"01:01-02:00=9,50"_s}));
        QCOMPARE(lista.at(0).id, 7);
        QVERIFY(lista.at(0).alterada);
        QCOMPARE(lista.at(1).id, 0);
        QCOMPARE(lista.excluidas(), std::vector<qint64>{8});
        lista.excluirTodas();
        QVERIFY(lista.isEmpty());
        QCOMPARE(lista.excluidas(), (std::vector<qint64>{8, 7}));
        lista.limpar();
        QVERIFY(lista.excluidas().empty());
    }

    // --- janela ---

    void windowShape()
    {
        auto w = openTarifas();
        QCOMPARE(w->windowTitle(), u"Cadastro de Tarifas"_s);
        QCOMPARE(w->size(), QSize(850, 632));
        QVERIFY(!w->findChild<QPushButton*>(u"btbtnProximo"_s) && !w->findChild<QPushButton*>(u"btbtnAnterior"_s));
        QCOMPARE(child<QListWidget>(*w, u"chcklstbxVigencia")->count(), 7);
        QCOMPARE(child<QListWidget>(*w, u"chcklstbxVigencia")->item(5)->text(), u"Sábado"_s);
        auto* grid = child<QTableWidget>(*w, u"dbgrdFaixaPreco");
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), u"Período"_s);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), u"Valor"_s);
        QVERIFY(!child<QGroupBox>(*w, u"pnlFaixaPreco")->isVisible());
        QCOMPARE(child<QGroupBox>(*w, u"pnlFaixaPreco")->title(), u"FAIXA DE PREÇO"_s);
        QCOMPARE(child<QPushButton>(*w, u"BitBtn1")->text(), u"Simulador"_s);
        QVERIFY(child<QLineEdit>(*w, u"edtTipoVeiculo")->isReadOnly());
        QCOMPARE(child<QComboBox>(*w, u"cmbbxVigenciaBaseada")->currentText(), u"Hora de Pagamento"_s);
        QVERIFY(child<QCheckBox>(*w, u"chckbxAtivo")->isChecked());
    }

    void geraPeloPainel()
    {
        auto w = openTarifas();
        gera(*w, u"00:00"_s, u"01:00"_s, 25, 5);
        QVERIFY(!child<QGroupBox>(*w, u"pnlFaixaPreco")->isVisible());
        QCOMPARE(faixasTexto(w->qryFaixaPreco.faixas()),
                 (QStringList{u"00:01-00:25=5,00"_s, u"00:26-00:50=5,00"_s, u"00:51-01:15=5,00"_s}));
        gera(*w, u"01:15"_s, u"02:00"_s, 45, 7.5);   // a segunda geração se soma à primeira
        QCOMPARE(w->qryFaixaPreco.count(), 4);
        QCOMPARE(child<QTableWidget>(*w, u"dbgrdFaixaPreco")->rowCount(), 4);
        QCOMPARE(child<QTableWidget>(*w, u"dbgrdFaixaPreco")->item(3, 2)->text(), u"7,50"_s);

        // Alterar muda só a faixa escolhida (ainda não gravada).
        child<QTableWidget>(*w, u"dbgrdFaixaPreco")->selectRow(1);
        child<QPushButton>(*w, u"btbtnAlteraFaixa")->click();
        QVERIFY(!child<NumberEdit>(*w, u"edtIntevalo")->isEnabled());
        QCOMPARE(child<QLineEdit>(*w, u"edtDe")->text(), u"00:26"_s);
        QCOMPARE(w->faixaEditada(), 1);
        child<QLineEdit>(*w, u"edtAte")->setText(u"00:55"_s);
        child<NumberEdit>(*w, u"edtValorFaixa")->setValue(Money::fromCents(600));
        child<QPushButton>(*w, u"btbtnGravaFaixa")->click();
        QCOMPARE(faixasTexto(w->qryFaixaPreco.faixas()),
                 (QStringList{u"00:01-00:25=5,00"_s, u"00:26-00:55=6,00"_s, u"00:51-01:15=5,00"_s,
                              u"01:16-02:00=7,50"_s}));
        QVERIFY(!w->faixaEditada());
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void painelRecusa_data()
    {
        QTest::addColumn<bool>("alterando");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<int>("intervalo");
        QTest::addColumn<QString>("mensagem");
        const QString gerar = u"Informe o a hora inicial, final e intervalo corretamente."_s;
        const QString mudar = u"Informe o a hora inicial e final corretamente."_s;
        QTest::newRow("gerar sem De") << false << QString() << u"01:00"_s << 10 << gerar;
        QTest::newRow("gerar sem Até") << false << u"00:00"_s << QString() << 10 << gerar;
        QTest::newRow("gerar sem intervalo") << false << u"00:00"_s << u"01:00"_s << 0 << gerar;
        QTest::newRow("gerar hora pela metade") << false << u"1"_s << u"01:00"_s << 10 << gerar;
        QTest::newRow("mudar sem Até") << true << u"00:00"_s << QString() << 0 << mudar;
    }
    void painelRecusa()
    {
        QFETCH(bool, alterando);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(int, intervalo);
        QFETCH(QString, mensagem);
        auto w = openTarifas();
        gera(*w, u"00:00"_s, u"00:30"_s, 30, 2);
        const auto antes = w->qryFaixaPreco.faixas();
        child<QPushButton>(*w, alterando ? u"btbtnAlteraFaixa"_s : u"btbtnIncluiFaixa"_s)->click();
        child<QLineEdit>(*w, u"edtDe")->setText(de);
        child<QLineEdit>(*w, u"edtAte")->setText(ate);
        if (!alterando)
            child<NumberEdit>(*w, u"edtIntevalo")->setValue(Money::fromDouble(intervalo));
        child<QPushButton>(*w, u"btbtnGravaFaixa")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{mensagem});
        QVERIFY(child<QGroupBox>(*w, u"pnlFaixaPreco")->isVisible());
        QCOMPARE(w->qryFaixaPreco.faixas(), antes);
    }

    void salvaTudoNumaTransacao()
    {
        auto w = openTarifas();
        qobject_cast<QLineEdit*>(w->editor(u"edtDescricao"))->setText(u"DIURNA"_s);
        child<QTimeEdit>(*w, u"edtHoraInicio")->setTime(QTime(8, 0));
        child<QTimeEdit>(*w, u"edtHoraFim")->setTime(QTime(18, 30));
        auto* dias = child<QListWidget>(*w, u"chcklstbxVigencia");
        dias->item(0)->setCheckState(Qt::Checked);
        dias->item(6)->setCheckState(Qt::Checked);
        child<QComboBox>(*w, u"cmbbxVigenciaBaseada")->setCurrentIndex(1);
        child<NumberEdit>(*w, u"edtTolerancia")->setValue(Money::fromCents(1500));
        gera(*w, u"00:00"_s, u"01:00"_s, 30, 4);
        escolheTipos(*w, {u"MOTO"_s});
        QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), u"MOTO,"_s);
        w->btbtnSalvar->click();
        QVERIFY2(erros() == 0, qPrintable(f.dialogs().lastText()));

        const qint64 key = maxKey(*verifier, w->spec());
        const db::Row r = *row(*verifier, w->spec(), key);
        QCOMPARE(r.text(u"DESCRICAO"), u"DIURNA"_s);
        QCOMPARE(r.toInt(u"INICIO"), 480);
        QCOMPARE(r.toInt(u"FIM"), 1110);
        QStringList semana;
        for (const QString& c : {u"SEG"_s, u"TER"_s, u"QUA"_s, u"QUI"_s, u"SEX"_s, u"SAB"_s, u"DOM"_s})
            semana << r.text(c);
        QCOMPARE(semana.join(QString()), u"1000001"_s);
        QCOMPARE(r.toInt(u"BASEAR_EM"), 1);
        QCOMPARE(r.toInt(u"TOLERANCIA"), 15);
        QCOMPARE(r.toInt(u"ATIVO"), 1);
        QCOMPARE(faixasGravadas(key), (QStringList{u"00:01-00:30=4,00"_s, u"00:31-01:00=4,00"_s}));
        QCOMPARE(tiposGravados(key), QList<qint64>{tipo(u"MOTO"_s)});
        // Depois de salvar, o formulário volta ao registro novo, sem faixas nem tipos.
        QVERIFY(!w->key());
        QVERIFY(w->qryFaixaPreco.isEmpty() && w->memTipoVeiculo.empty());

        // Mostrada de novo: horas, dias, faixas e tipos como gravados.
        showKey(*w, picker, key);
        QCOMPARE(child<QTimeEdit>(*w, u"edtHoraFim")->time(), QTime(18, 30));
        QCOMPARE(dias->item(6)->checkState(), Qt::Checked);
        QCOMPARE(dias->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(qobject_cast<QLineEdit*>(w->editor(u"edtDescricao"))->toolTip(), QString::number(key));
        QCOMPARE(w->qryFaixaPreco.count(), 2);
        QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), u"MOTO,"_s);
    }

    void erroNaFaixaDesfazTudo_data()
    {
        QTest::addColumn<bool>("existente");
        QTest::newRow("nova") << false;
        QTest::newRow("existente") << true;
    }
    void erroNaFaixaDesfazTudo()
    {
        QFETCH(bool, existente);
        const qint64 antiga = tarifaGravada(u"ANTIGA"_s, 0, 0, u"0000000"_s);
        faixaGravada(antiga, u"00:01"_s, u"00:30"_s, 3);
        auto w = openTarifas();
        if (existente)
            showKey(*w, picker, antiga);
        auto* descricao = qobject_cast<QLineEdit*>(w->editor(u"edtDescricao"));
        descricao->setText(u"NOTURNA"_s);
        gera(*w, u"00:00"_s, u"00:30"_s, 30, 5);
        // Uma faixa que o banco recusa (DE maior que a coluna).
        w->qryFaixaPreco.acrescentar({{.de = u"123:45"_s, .ate = u"01:00"_s, .valor = Money::fromCents(100)}});
        escolheTipos(*w, {u"CARRO"_s});
        const auto faixas = w->qryFaixaPreco.faixas();
        const int tarifas = linhas(u"TABELA_PRECO"_s);

        w->btbtnSalvar->click();
        QCOMPARE(erros(), 1);
        QCOMPARE(linhas(u"TABELA_PRECO"_s), tarifas);
        QCOMPARE(row(*verifier, w->spec(), antiga)->text(u"DESCRICAO"), u"ANTIGA"_s);
        QCOMPARE(linhas(u"TABELA_PRECO_ITENS"_s), 1);
        QCOMPARE(linhas(u"TABELA_PRECO_VEICULO"_s), 0);
        // O formulário e a lista ficam para corrigir e salvar de novo.
        QCOMPARE(descricao->text(), u"NOTURNA"_s);
        QCOMPARE(w->key().has_value(), existente);
        QCOMPARE(w->qryFaixaPreco.faixas(), faixas);
        QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), u"CARRO,"_s);

        w->qryFaixaPreco.excluir(w->qryFaixaPreco.count() - 1);
        f.dialogs().clear();
        w->btbtnSalvar->click();
        QCOMPARE(erros(), 0);
        const qint64 key = existente ? antiga : maxKey(*verifier, w->spec());
        QCOMPARE(faixasGravadas(key).size(), existente ? 2 : 1);
        QCOMPARE(tiposGravados(key), QList<qint64>{tipo(u"CARRO"_s)});
    }

    void tiposEscolhidos_data()
    {
        QTest::addColumn<bool>("todos");
        QTest::addColumn<QStringList>("alternar");   // linhas clicadas depois de "Selecionar Todos"
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QStringList>("gravados");
        QTest::newRow("todos") << true << QStringList() << u"TODOS"_s << QStringList{u"CARRO"_s, u"MOTO"_s};
        QTest::newRow("todos menos um") << true << QStringList{u"MOTO"_s} << u"CARRO,"_s << QStringList{u"CARRO"_s};
        QTest::newRow("dois marcados") << false << QStringList{u"CARRO"_s, u"MOTO"_s} << u"TODOS"_s
                                       << QStringList{u"CARRO"_s, u"MOTO"_s};
        QTest::newRow("nenhum") << false << QStringList() << QString() << QStringList();
    }
    void tiposEscolhidos()
    {
        QFETCH(bool, todos);
        QFETCH(QStringList, alternar);
        QFETCH(QString, caixa);
        QFETCH(QStringList, gravados);
        auto w = openTarifas();
        escolheTipos(*w, {u"CARRO"_s});   // uma escolha anterior é substituída
        qobject_cast<QLineEdit*>(w->editor(u"edtDescricao"))->setText(u"GERAL"_s);
        escolheTipos(*w, alternar, todos);
        QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), caixa);
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        QList<qint64> esperados;
        for (const QString& d : gravados)
            esperados << tipo(d);
        std::sort(esperados.begin(), esperados.end());
        QCOMPARE(tiposGravados(key), esperados);
        if (caixa == u"TODOS") {
            showKey(*w, picker, key);   // mostrada depois: as descrições, não "TODOS"
            QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), u"CARRO,MOTO,"_s);
        }
    }

    void listaCanceladaMantemTipos()
    {
        auto w = openTarifas();
        escolheTipos(*w, {u"MOTO"_s});
        f.dialogs().modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
        child<QPushButton>(*w, u"btbtnTipoVeiculo")->click();
        f.dialogs().modalHandler = nullptr;
        QCOMPARE(child<QLineEdit>(*w, u"edtTipoVeiculo")->text(), u"MOTO,"_s);
        QCOMPARE(w->memTipoVeiculo.size(), 1u);
    }

    void limparDescartaTudo()
    {
        const qint64 antiga = tarifaGravada(u"ANTIGA"_s, 60, 120, u"1111100"_s);
        faixaGravada(antiga, u"00:01"_s, u"00:30"_s, 3);
        f.db().exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID) VALUES (:T, :V)"_s,
                    {{u"T"_s, antiga}, {u"V"_s, tipo(u"MOTO"_s)}});
        auto w = openTarifas();
        showKey(*w, picker, antiga);
        QCOMPARE(child<QTimeEdit>(*w, u"edtHoraInicio")->time(), QTime(1, 0));
        QCOMPARE(child<QListWidget>(*w, u"chcklstbxVigencia")->item(4)->checkState(), Qt::Checked);
        QCOMPARE(w->qryFaixaPreco.count(), 1);
        w->btbtnLimpar->click();
        QCOMPARE(child<QTimeEdit>(*w, u"edtHoraInicio")->time(), QTime(0, 0));
        QCOMPARE(child<QListWidget>(*w, u"chcklstbxVigencia")->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(w->qryFaixaPreco.isEmpty());
        QVERIFY(child<QLineEdit>(*w, u"edtTipoVeiculo")->text().isEmpty());

        // A tarifa nova sai sem tipos, sem faixas e com a janela 0-0 (que nunca vale).
        qobject_cast<QLineEdit*>(w->editor(u"edtDescricao"))->setText(u"NOVA"_s);
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        QVERIFY(key != antiga);
        const db::Row r = *row(*verifier, w->spec(), key);
        QCOMPARE(r.toInt(u"INICIO"), 0);
        QCOMPARE(r.toInt(u"FIM"), 0);
        QCOMPARE(tiposGravados(key), QList<qint64>());
        QCOMPARE(faixasGravadas(key), QStringList());
        QCOMPARE(tiposGravados(antiga), QList<qint64>{tipo(u"MOTO"_s)});
    }

    void excluiFaixas_data()
    {
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<QStringList>("restam");
        const QString todas = u"Deseja excluir TODAS as faixas de preço?"_s;
        const QString confirmaTodas = u"Confirma a exclusão de TODAS as faixas de preço?"_s;
        const QString item = u"Confirma a exclusão do item selecionado?"_s;
        QTest::newRow("todas") << QList<bool>{true, true} << QStringList{todas, confirmaTodas} << QStringList();
        QTest::newRow("todas desistiu") << QList<bool>{true, false} << QStringList{todas, confirmaTodas}
                                        << QStringList{u"00:01-00:30=3,00"_s, u"00:31-01:00=4,00"_s};
        QTest::newRow("a selecionada") << QList<bool>{false, true} << QStringList{todas, item}
                                       << QStringList{u"00:01-00:30=3,00"_s};
    }
    void excluiFaixas()
    {
        QFETCH(QList<bool>, respostas);
        QFETCH(QStringList, perguntas);
        QFETCH(QStringList, restam);
        const qint64 key = tarifaGravada(u"T"_s, 0, 0, u"0000000"_s);
        faixaGravada(key, u"00:01"_s, u"00:30"_s, 3);
        faixaGravada(key, u"00:31"_s, u"01:00"_s, 4);
        auto w = openTarifas();
        showKey(*w, picker, key);
        child<QTableWidget>(*w, u"dbgrdFaixaPreco")->selectRow(1);
        f.dialogs().confirmAnswers = respostas;
        child<QPushButton>(*w, u"btbtnExcluiFaixa")->click();
        QCOMPARE(f.dialogs().texts(), perguntas);
        for (const auto& r : f.dialogs().records) {
            QCOMPARE(r.caption, u"QuilvexSoftware"_s);
            QVERIFY(!r.defaultYes);
        }
        QCOMPARE(faixasTexto(w->qryFaixaPreco.faixas()), restam);
        QCOMPARE(faixasGravadas(key).size(), 2);   // só Salvar leva ao banco
        w->btbtnSalvar->click();
        QCOMPARE(faixasGravadas(key), restam);
    }

    void excluiFaixaSemDireito()
    {
        const qint64 key = tarifaGravada(u"T"_s, 0, 0, u"0000000"_s);
        faixaGravada(key, u"00:01"_s, u"00:30"_s, 3);
        loginRestricted(f, 4, u"SSSN"_s);
        auto w = openTarifas();
        showKey(*w, picker, key);
        f.dialogs().clear();
        child<QPushButton>(*w, u"btbtnExcluiFaixa")->click();
        for (const auto& r : f.dialogs().records)
            QVERIFY(r.call != u"confirm");
        QCOMPARE(w->qryFaixaPreco.count(), 1);
    }

    void alteraFaixaGravada()
    {
        const qint64 key = tarifaGravada(u"T"_s, 0, 0, u"0000000"_s);
        faixaGravada(key, u"00:01"_s, u"00:30"_s, 3);
        faixaGravada(key, u"00:31"_s, u"01:00"_s, 4);
        auto w = openTarifas();
        showKey(*w, picker, key);
        child<QTableWidget>(*w, u"dbgrdFaixaPreco")->selectRow(0);
        child<QPushButton>(*w, u"btbtnAlteraFaixa")->click();
        child<NumberEdit>(*w, u"edtValorFaixa")->setValue(Money::fromCents(250));
        child<QPushButton>(*w, u"btbtnGravaFaixa")->click();
        QCOMPARE(faixasGravadas(key), (QStringList{u"00:01-00:30=3,00"_s, u"00:31-01:00=4,00"_s}));
        w->btbtnSalvar->click();
        QCOMPARE(faixasGravadas(key), (QStringList{u"00:01-00:30=2,50"_s, u"00:31-01:00=4,00"_s}));
        QCOMPARE(linhas(u"TABELA_PRECO_ITENS"_s), 2);
    }

    // A pesquisa mostra a tarifa escolhida; gravada, o formulário fica vazio;
    // excluída, aparece a primeira tarifa que resta.
    void pesquisaMostraAEscolhida()
    {
        const qint64 a = tarifaGravada(u"A"_s, 0, 0, u"0000000"_s);
        const qint64 b = tarifaGravada(u"B"_s, 0, 0, u"0000000"_s);
        auto w = openTarifas();
        QVERIFY(!w->key());
        showKey(*w, picker, a);
        QCOMPARE(picker.captions, QStringList{u"Tarifas"_s});
        QCOMPARE(w->key(), a);
        w->btbtnSalvar->click();
        QVERIFY(!w->key());
        showKey(*w, picker, a);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QVERIFY(!row(*verifier, w->spec(), a));
        QCOMPARE(w->key(), b);
        QCOMPARE(child<QLineEdit>(*w, u"edtDescricao")->text(), u"B"_s);
    }

    // "Simulador": diálogo modal desta janela, pedido pelo nome com o módulo
    // dela e liberado ao fechar; nada aberto na área das janelas.
    void simulador()
    {
        auto w = openTarifas(41);
        RecordingOpener opener;
        f.ctx().setWindows(&opener);
        f.dialogs().clear();
        child<QPushButton>(*w, u"BitBtn1")->click();
        QCOMPARE(opener.dialogs, QStringList{u"TfrmSimuladorTarifa/41/"_s + w->objectName()});
        QCOMPARE(opener.opened, QStringList());
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.at(0).call, u"modal"_s);
        QCOMPARE(f.dialogs().records.at(0).caption, u"TfrmSimuladorTarifa"_s);
        QVERIFY(!opener.last);   // liberado
        f.ctx().setWindows(nullptr);
        child<QPushButton>(*w, u"BitBtn1")->click();   // sem quem abra: nada
        QCOMPARE(f.dialogs().records.size(), 1);
    }
};

QTEST_MAIN(TestCadastrosTarifas)
#include "test_cadastros_tarifas.moc"
