// Contas a pagar: lista e totais, inclusão e alteração, baixa, estorno e
// exclusão, com as guardas contra a lista velha de outra estação.
#include "core/tests/CoreFixture.h"
#include "platform/widgets/DataEdit.h"
#include "finance/ContasGrid.h"
#include "finance/untControleContaPagar.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInformeDados = u"Informe os dados corretamente."_s;
const QString kContaPerdida = u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;

const QDate kHoje(2026, 3, 15);
const QDateTime kAntes(QDate(2026, 1, 2), QTime(8, 30), Qt::UTC);

struct Pagamento {
    QDate data;
    qint64 centavos;
    int tipo;
};

}  // namespace

class TestContasPagar : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    int m_admin = 0;

    // Uma conta como as janelas a gravam (chave 0, RETURNING); paga se houver pagamento.
    int conta(QDate vencimento, qint64 centavos, const QString& obs = u"Conta"_s,
              std::optional<Pagamento> pago = std::nullopt)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_PAGAR (ID, VENCIMENTO, PREVISAO_VALOR, OBSERVACAO, QUITADO, PREVISAO_DATA,"
            " VALOR_TOTAL, PAGTO_TIPO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            " VALUES (0, :V, :VALOR, :OBS, :Q, :PD, :VT, :PT, :U, :D) RETURNING ID"_s,
            {{u"V"_s, vencimento}, {u"VALOR"_s, Money::fromCents(centavos).bind2()}, {u"OBS"_s, obs},
             {u"Q"_s, pago ? 1 : 0}, {u"PD"_s, pago ? QVariant(pago->data) : db::null<QDate>()},
             {u"VT"_s, pago ? Money::fromCents(pago->centavos).bind2() : 0.0}, {u"PT"_s, pago ? pago->tipo : -1},
             {u"U"_s, m_admin}, {u"D"_s, kAntes}}));
    }

    db::Row linha(int id)
    {
        auto row = f.db().selectOne(u"SELECT * FROM CONTA_PAGAR WHERE ID = :ID"_s, {{u"ID"_s, id}});
        if (!row)
            qFatal("conta %d não existe", id);
        return *row;
    }

    int quantas() { return f.db().select(u"SELECT ID FROM CONTA_PAGAR"_s).size(); }

    std::unique_ptr<TfrmControleContaPagar> janela(AppContext& ctx)
    {
        auto w = std::make_unique<TfrmControleContaPagar>(ctx);
        w->show();   // FormShow: período padrão e primeira listagem
        return w;
    }
    std::unique_ptr<TfrmControleContaPagar> janela() { return janela(f.ctx()); }

    // A janela aberta na conta (linha da lista com esse Nº).
    static void abre(TfrmControleContaPagar& w, int id)
    {
        for (int i = 0; i < int(w.contas().size()); ++i) {
            if (w.contas()[i].id == id) {
                w.dbgrdDados->setCurrentCell(i, 0);
                w.btbtnAlterarClick();
                return;
            }
        }
        QFAIL("conta fora da lista");
    }

    QList<int> ids(const TfrmControleContaPagar& w)
    {
        QList<int> out;
        for (const ContaPagar& c : w.contas())
            out << c.id;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_contas_pagar"_s), qPrintable(f.error()));
        f.loginAdmin();
        m_admin = f.dados().pCodUsuario.toInt();
        QVERIFY(m_admin > 0);
    }
    void cleanupTestCase() { f.drop(); }
    void init()
    {
        f.db().exec(u"DELETE FROM CONTA_PAGAR"_s);
        f.loginAdmin();
        f.dialogs().clear();
        f.clock().set(kHoje, QTime(10, 0));
        // O grupo do administrador pode alterar no módulo 22 (o estorno pede o direito).
        const db::Binds grupo{{u"G"_s, f.dados().pGrupoUsuario.toInt()}};
        f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_MODULO = 22 AND ID_GRUPO_USUARIO = :G"_s, grupo);
        f.db().exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, ID_GRUPO_USUARIO, ID_MODULO, LIBERADO, INCLUI,"
                    " EXCLUI, ALTERA) VALUES (0, :G, 22, 'S', 'S', 'S', 'S')"_s, grupo);
    }
    void cleanup() { QVERIFY2(f.dialogs().confirmAnswers.isEmpty(), "resposta roteirizada não usada"); }

    void abreComPeriodoPadrao()
    {
        const int antes = conta(QDate(2025, 2, 28), 100);
        const int primeira = conta(QDate(2025, 3, 1), 200);
        const int ultima = conta(QDate(2026, 3, 31), 300);
        conta(QDate(2026, 4, 1), 400);
        Q_UNUSED(antes);

        auto w = janela();
        QCOMPARE(w->windowTitle(), u"Controle de Contas a Pagar"_s);
        QCOMPARE(w->size(), QSize(1120, 665));
        QCOMPARE(w->modulo(), 22);
        QCOMPARE(w->cmbbxPeriodo->currentText(), u"Vencimento"_s);
        QCOMPARE(w->dtedtDataInicial->date(), QDate(2025, 3, 1));
        QCOMPARE(w->dtedtDataFinal->date(), QDate(2026, 3, 31));
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(ids(*w), (QList<int>{primeira, ultima}));
        QCOMPARE(w->dbgrdDados->currentRow(), 0);
    }

    void filtraETotaliza_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("obs");
        QTest::addColumn<QStringList>("totais");   // Total, valor, Atrasado, valor, Pago, valor

        // Fixtures: "ontem" aberta, "hoje" aberta, "paga" (vence 10/03, paga 12/03 com 55,05), "maio" aberta.
        QTest::newRow("vencimento")
            << 0 << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{u"paga"_s, u"ontem"_s, u"hoje"_s}
            << QStringList{u"3"_s, u"1.301,00"_s, u"1"_s, u"100,00"_s, u"1"_s, u"55,05"_s};
        QTest::newRow("vencimento, datas inclusas")
            << 0 << QDate(2026, 3, 14) << QDate(2026, 3, 15) << QStringList{u"ontem"_s, u"hoje"_s}
            << QStringList{u"2"_s, u"300,00"_s, u"1"_s, u"100,00"_s, u"0"_s, u"0,00"_s};
        QTest::newRow("pagamento: só as pagas no período")
            << 1 << QDate(2026, 3, 12) << QDate(2026, 12, 31) << QStringList{u"paga"_s}
            << QStringList{u"1"_s, u"1.001,00"_s, u"0"_s, u"0,00"_s, u"1"_s, u"55,05"_s};
        QTest::newRow("pagamento fora do período")
            << 1 << QDate(2026, 3, 13) << QDate(2026, 12, 31) << QStringList{}
            << QStringList{u"0"_s, u"0,00"_s, u"0"_s, u"0,00"_s, u"0"_s, u"0,00"_s};
    }
    void filtraETotaliza()
    {
        QFETCH(int, periodo);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, obs);
        QFETCH(QStringList, totais);
        conta(QDate(2026, 5, 10), 5000, u"maio"_s);
        conta(kHoje, 20000, u"hoje"_s);
        conta(kHoje.addDays(-1), 10000, u"ontem"_s);
        conta(QDate(2026, 3, 10), 100100, u"paga"_s, Pagamento{QDate(2026, 3, 12), 5505, 4});

        auto w = janela();
        w->cmbbxPeriodo->setCurrentIndex(periodo);
        w->dtedtDataInicial->setDate(inicio);
        w->dtedtDataFinal->setDate(fim);
        QTest::mouseClick(w->btbtnFiltrar, Qt::LeftButton);

        QStringList listadas;
        for (const ContaPagar& c : w->contas())
            listadas << c.observacao;
        QCOMPARE(listadas, obs);
        const QStringList mostrados{w->edtTotal->text(),     w->edtValorTotal->text(), w->edtAtrasado->text(),
                                    w->edtValorAtrasado->text(), w->edtPago->text(),    w->edtTotalPago->text()};
        QCOMPARE(mostrados, totais);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void listaMostraAsColunas()
    {
        const int id = conta(QDate(2026, 3, 10), 13107201, u"Aluguel"_s, Pagamento{QDate(2026, 3, 12), 13107201, 2});
        auto w = janela();
        QCOMPARE(w->dbgrdDados->rowCount(), 1);
        QStringList celulas;
        for (int c = 0; c < w->dbgrdDados->columnCount(); ++c)
            celulas << w->dbgrdDados->texto(0, c);
        QCOMPARE(celulas, (QStringList{QString::number(id), u"10/03/2026"_s, u"131.072,01"_s, u"Aluguel"_s, QString(),
                                       u"12/03/2026"_s, u"131.072,01"_s, u"Cartão Crédito"_s}));
        QCOMPARE(w->dbgrdDados->marca(0, 4), Qt::Checked);
        QCOMPARE(TfrmControleContaPagar::formaPagamento(-1), QString());
        QCOMPARE(TfrmControleContaPagar::formaPagamento(6), QString());
    }

    void inclui_data()
    {
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<qint64>("centavos");   // -1: recusada

        QTest::newRow("centavos exatos") << u"20/03/2026"_s << u"131072,01"_s << qint64(13107201);
        QTest::newRow("milhares") << u"31/03/2026"_s << u"1.234,56"_s << qint64(123456);
        QTest::newRow("sem vencimento") << QString() << u"10,00"_s << qint64(-1);
        QTest::newRow("data inválida") << u"31/02/2026"_s << u"10,00"_s << qint64(-1);
        QTest::newRow("valor zero") << u"20/03/2026"_s << u"0,00"_s << qint64(-1);
    }
    void inclui()
    {
        QFETCH(QString, vencimento);
        QFETCH(QString, valor);
        QFETCH(qint64, centavos);
        auto w = janela();
        QTest::mouseClick(w->btbtnIncluir, Qt::LeftButton);
        QVERIFY(w->pnlConta->isVisible());
        QVERIFY(w->grpbxRecebimento->isHidden());
        QCOMPARE(w->dtedtDataVencimento->text(), u"15/03/2026"_s);
        QVERIFY(w->btbtnGravar->isEnabled());

        w->dtedtDataVencimento->setText(vencimento);
        w->edtValor->setText(valor);
        w->edtObs->setText(u"Energia elétrica"_s);
        f.clock().set(kHoje, QTime(11, 12, 13));
        QTest::mouseClick(w->btbtnGravar, Qt::LeftButton);

        if (centavos < 0) {
            QCOMPARE(f.dialogs().texts(), QStringList{kInformeDados});
            QCOMPARE(quantas(), 0);
            QVERIFY(w->pnlConta->isVisible());
            return;
        }
        QVERIFY(f.dialogs().records.isEmpty());
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(w->contas().size(), size_t(1));
        const db::Row r = linha(w->contas().front().id);
        QCOMPARE(Money::fromDb(r.value(u"PREVISAO_VALOR"), 2), Money::fromCents(centavos));
        QCOMPARE(r.toDouble(u"PREVISAO_VALOR"), Money::fromCents(centavos).toDouble());
        QCOMPARE(r.value(u"VENCIMENTO").toDate(), *DataEdit::parse(vencimento));
        QCOMPARE(r.text(u"OBSERVACAO"), u"Energia elétrica"_s);
        QCOMPARE(r.toInt(u"QUITADO"), 0);
        QCOMPARE(r.toInt(u"PAGTO_TIPO"), -1);
        QVERIFY(r.isNull(u"PREVISAO_DATA"));
        QCOMPARE(r.toInt(u"ALTERACAO_USU_ID"), m_admin);
        QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), QDateTime(kHoje, QTime(11, 12, 13)));
        QCOMPARE(w->dbgrdDados->texto(0, 2), Money::fromCents(centavos).toBR(2));
        // O painel volta limpo.
        QCOMPARE(w->edtValor->text(), QString());
        QCOMPARE(w->edtObs->text(), QString());
    }

    void altera()
    {
        const int id = conta(QDate(2026, 3, 20), 5000, u"Água"_s);
        auto w = janela();
        Q_EMIT w->dbgrdDados->cellDoubleClicked(0, 3);   // o duplo clique faz o "Alterar Conta"
        QVERIFY(w->pnlConta->isVisible());
        QVERIFY(w->grpbxRecebimento->isVisible());
        QCOMPARE(w->contaId(), std::optional<int>(id));
        QCOMPARE(w->dtedtDataVencimento->text(), u"20/03/2026"_s);
        QCOMPARE(w->edtValor->value(), Money::fromCents(5000));
        QCOMPARE(w->edtObs->text(), u"Água"_s);
        QCOMPARE(w->edtUltAlteracao->text(), f.dados().pNomeUsuario + u" - 02/01/2026 08:30:00"_s);
        QCOMPARE(w->btbtnBaixarConta->text(), u"Baixar"_s);
        QCOMPARE(w->dtedtDataPagamento->text(), u"15/03/2026"_s);
        QCOMPARE(w->edtValorPago->value(), Money::fromCents(5000));
        QCOMPARE(w->cmbbxFormaPag->currentText(), u"Dinheiro"_s);
        QVERIFY(w->btbtnGravar->isEnabled());

        w->dtedtDataVencimento->setText(u"25/03/2026"_s);
        w->edtValor->setText(u"131072,01"_s);
        w->edtObs->setText(u"Água e esgoto"_s);
        QTest::mouseClick(w->btbtnGravar, Qt::LeftButton);

        QVERIFY(f.dialogs().records.isEmpty());
        QCOMPARE(quantas(), 1);
        const db::Row r = linha(id);
        QCOMPARE(Money::fromDb(r.value(u"PREVISAO_VALOR"), 2), Money::fromCents(13107201));
        QCOMPARE(r.value(u"VENCIMENTO").toDate(), QDate(2026, 3, 25));
        QCOMPARE(r.text(u"OBSERVACAO"), u"Água e esgoto"_s);
        QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), QDateTime(kHoje, QTime(10, 0)));
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(w->dbgrdDados->texto(0, 2), u"131.072,01"_s);
    }

    void alterarDepoisIncluirGravaContaNova()
    {
        const int id = conta(QDate(2026, 3, 20), 5000, u"Água"_s);
        const int paga = conta(QDate(2026, 3, 1), 700, u"Paga"_s, Pagamento{kHoje, 700, 0});
        auto w = janela();
        abre(*w, paga);
        QVERIFY(!w->btbtnGravar->isEnabled());
        abre(*w, id);
        QVERIFY(w->btbtnGravar->isEnabled());
        w->btbtnIncluirClick();
        QVERIFY(!w->contaId());
        QVERIFY(w->grpbxRecebimento->isHidden());
        QCOMPARE(w->edtObs->text(), u"Água"_s);   // as caixas ficam como estavam
        w->edtValor->setText(u"12,34"_s);
        w->btbtnGravarClick();

        QCOMPARE(quantas(), 3);
        QCOMPARE(Money::fromDb(linha(id).value(u"PREVISAO_VALOR"), 2), Money::fromCents(5000));
        QCOMPARE(linha(id).value(u"VENCIMENTO").toDate(), QDate(2026, 3, 20));
    }

    void cancelaFechaELimpaOPainel()
    {
        const int id = conta(QDate(2026, 3, 1), 700, u"Paga"_s, Pagamento{kHoje, 700, 4});
        auto w = janela();
        abre(*w, id);
        QCOMPARE(w->cmbbxFormaPag->currentText(), u"Transf. Bancária"_s);
        QTest::mouseClick(w->btbtnCancelar, Qt::LeftButton);
        QVERIFY(w->pnlConta->isHidden());
        QVERIFY(!w->contaId());
        const QStringList caixas{w->edtValor->text(), w->edtMulta->text(), w->edtValorPago->text(),
                                 w->edtObs->text(), w->edtUltAlteracao->text()};
        QCOMPARE(caixas, QStringList(5));
        QCOMPARE(w->cmbbxFormaPag->currentText(), u"Dinheiro"_s);
        QCOMPARE(w->dtedtDataVencimento->text(), u"01/03/2026"_s);   // fica para o próximo "Incluir"
    }

    // Só se grava uma conta em aberto: paga ou excluída em outra estação depois
    // que o painel abriu, a gravação não escreve nada, avisa como as outras
    // ações e recarrega a lista.
    void gravarContaMudadaEmOutraEstacao_data()
    {
        QTest::addColumn<bool>("excluida");
        QTest::newRow("paga em outra estação") << false;
        QTest::newRow("excluída em outra estação") << true;
    }
    void gravarContaMudadaEmOutraEstacao()
    {
        QFETCH(bool, excluida);
        const int id = conta(QDate(2026, 3, 20), 5000, u"Água"_s);
        auto w = janela();
        abre(*w, id);
        auto outra = f.secondStation();
        if (excluida)
            outra->Conexao().exec(u"DELETE FROM CONTA_PAGAR WHERE ID = :ID"_s, {{u"ID"_s, id}});
        else
            outra->Conexao().exec(u"UPDATE CONTA_PAGAR SET QUITADO = 1, VALOR_TOTAL = 50, PAGTO_TIPO = 0,"
                                  " PREVISAO_DATA = :D WHERE ID = :ID"_s, {{u"D"_s, kHoje}, {u"ID"_s, id}});

        w->edtValor->setText(u"99,00"_s);
        w->btbtnGravarClick();
        QCOMPARE(f.dialogs().texts(), QStringList{kContaPerdida});
        QVERIFY(w->pnlConta->isHidden());
        if (excluida) {
            QCOMPARE(quantas(), 0);   // nada inserido no lugar
            QVERIFY(w->contas().empty());
            return;
        }
        const db::Row r = linha(id);
        QCOMPARE(Money::fromDb(r.value(u"PREVISAO_VALOR"), 2), Money::fromCents(5000));
        QCOMPARE(Money::fromDb(r.value(u"VALOR_TOTAL"), 2), Money::fromCents(5000));
        QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), kAntes);
        QCOMPARE(w->contas().front().quitado, 1);   // lista recarregada
    }

    void baixa_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("valorPago");
        QTest::addColumn<int>("forma");
        QTest::addColumn<bool>("aceita");

        QTest::newRow("cartão") << u"14/03/2026"_s << u"131072,01"_s << 2 << true;
        QTest::newRow("outros") << u"15/03/2026"_s << u"0,01"_s << 5 << true;
        QTest::newRow("valor zero") << u"15/03/2026"_s << u"0,00"_s << 0 << false;
        QTest::newRow("sem data") << QString() << u"10,00"_s << 0 << false;
    }
    void baixa()
    {
        QFETCH(QString, data);
        QFETCH(QString, valorPago);
        QFETCH(int, forma);
        QFETCH(bool, aceita);
        const int id = conta(QDate(2026, 3, 10), 12000, u"Internet"_s);
        auto w = janela();
        abre(*w, id);
        w->dtedtDataPagamento->setText(data);
        w->edtValorPago->setText(valorPago);
        w->cmbbxFormaPag->setCurrentIndex(forma);
        f.clock().set(kHoje, QTime(16, 45));
        QTest::mouseClick(w->btbtnBaixarConta, Qt::LeftButton);

        const db::Row r = linha(id);
        if (!aceita) {
            QCOMPARE(f.dialogs().texts(), QStringList{kInformeDados});
            QCOMPARE(r.toInt(u"QUITADO"), 0);
            QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), kAntes);
            QVERIFY(w->pnlConta->isVisible());
            return;
        }
        QVERIFY(f.dialogs().records.isEmpty());   // nenhuma pergunta
        QCOMPARE(r.toInt(u"QUITADO"), 1);
        QCOMPARE(Money::fromDb(r.value(u"VALOR_TOTAL"), 2), *Money::parseBR(valorPago));
        QCOMPARE(r.toInt(u"PAGTO_TIPO"), forma);
        QCOMPARE(Money::fromDb(r.value(u"MULTA"), 2), Money());
        QCOMPARE(r.value(u"PREVISAO_DATA").toDate(), *DataEdit::parse(data));
        QCOMPARE(r.toInt(u"ALTERACAO_USU_ID"), m_admin);
        QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), QDateTime(kHoje, QTime(16, 45)));
        QCOMPARE(Money::fromDb(r.value(u"PREVISAO_VALOR"), 2), Money::fromCents(12000));
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(w->dbgrdDados->texto(0, 7), TfrmControleContaPagar::formaPagamento(forma));
        QCOMPARE(w->edtPago->text(), u"1"_s);
    }

    void multaSomaAoValorDaLinha()
    {
        const int id = conta(QDate(2026, 3, 10), 12000);
        auto w = janela();
        abre(*w, id);
        w->edtMulta->setValue(Money::fromCents(155));
        QCOMPARE(w->edtValorPago->value(), Money::fromCents(12155));
    }

    void baixaDeListaVelha()
    {
        const int id = conta(QDate(2026, 3, 10), 12000, u"Internet"_s);
        auto w = janela();
        abre(*w, id);

        // A outra estação baixa a mesma conta primeiro.
        auto outra = f.secondStation();
        AppContext ctx2(*outra, f.dialogs(), f.clock(), f.processes());
        auto w2 = janela(ctx2);
        abre(*w2, id);
        w2->edtValorPago->setText(u"99,99"_s);
        w2->cmbbxFormaPag->setCurrentIndex(3);
        w2->btbtnBaixarContaClick();
        QVERIFY(f.dialogs().records.isEmpty());

        w->edtValorPago->setText(u"120,00"_s);
        w->btbtnBaixarContaClick();
        QCOMPARE(f.dialogs().texts(), QStringList{kContaPerdida});
        const db::Row r = linha(id);
        QCOMPARE(Money::fromDb(r.value(u"VALOR_TOTAL"), 2), Money::fromCents(9999));
        QCOMPARE(r.toInt(u"PAGTO_TIPO"), 3);
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(w->contas().front().quitado, 1);   // lista recarregada
    }

    void estorna_data()
    {
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<bool>("semDireito");
        QTest::addColumn<bool>("outraEstacaoEstornou");
        QTest::addColumn<bool>("estornada");

        QTest::newRow("sim") << true << false << false << true;
        QTest::newRow("não") << false << false << false << false;
        QTest::newRow("sem direito Alterar") << true << true << false << false;
        QTest::newRow("já estornada em outra estação") << true << false << true << false;
    }
    void estorna()
    {
        QFETCH(bool, resposta);
        QFETCH(bool, semDireito);
        QFETCH(bool, outraEstacaoEstornou);
        QFETCH(bool, estornada);
        const int id = conta(QDate(2026, 3, 10), 12000, u"Internet"_s, Pagamento{QDate(2026, 3, 11), 12345, 1});
        f.db().exec(u"UPDATE CONTA_PAGAR SET MULTA = 3.45 WHERE ID = :ID"_s, {{u"ID"_s, id}});
        auto w = janela();
        abre(*w, id);
        QCOMPARE(w->btbtnBaixarConta->text(), u"Estornar"_s);
        QVERIFY(!w->btbtnGravar->isEnabled());
        QCOMPARE(w->dtedtDataPagamento->text(), u"11/03/2026"_s);
        QCOMPARE(w->edtValorPago->value(), Money::fromCents(12345));
        QCOMPARE(w->cmbbxFormaPag->currentText(), u"Cheque"_s);

        if (semDireito)
            f.db().exec(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET ALTERA = 'N' WHERE ID_MODULO = 22"_s);
        if (outraEstacaoEstornou)
            f.secondStation()->Conexao().exec(
                u"UPDATE CONTA_PAGAR SET QUITADO = 0, PAGTO_TIPO = -1 WHERE ID = :ID"_s, {{u"ID"_s, id}});
        f.dialogs().confirmAnswers = {resposta};
        f.clock().set(kHoje, QTime(17, 0));
        QTest::mouseClick(w->btbtnBaixarConta, Qt::LeftButton);

        const auto& pergunta = f.dialogs().records.front();
        QCOMPARE(pergunta.call, u"confirm"_s);
        QCOMPARE(pergunta.text, u"Tem certeza que deseja estonar esta conta?"_s);
        QCOMPARE(pergunta.caption, u"QuilvexSoftware"_s);
        QVERIFY(!pergunta.defaultYes);

        const db::Row r = linha(id);
        // As colunas de alteração nunca mudam no estorno.
        QCOMPARE(r.value(u"ALTERACAO_DATA").toDateTime(), kAntes);
        if (estornada) {
            QCOMPARE(f.dialogs().records.size(), 1);
            QCOMPARE(r.toInt(u"QUITADO"), 0);
            QCOMPARE(Money::fromDb(r.value(u"VALOR_TOTAL"), 2), Money());
            QCOMPARE(r.toInt(u"PAGTO_TIPO"), -1);
            QCOMPARE(Money::fromDb(r.value(u"MULTA"), 2), Money());
            QVERIFY(r.isNull(u"PREVISAO_DATA"));
            QVERIFY(w->pnlConta->isHidden());
            QCOMPARE(w->dbgrdDados->texto(0, 7), QString());
            QCOMPARE(w->dbgrdDados->texto(0, 5), QString());
            QCOMPARE(w->dbgrdDados->texto(0, 6), QString());   // nem "0,00" em aberto
            return;
        }
        if (outraEstacaoEstornou) {
            QCOMPARE(f.dialogs().records.last().text, kContaPerdida);
            QCOMPARE(Money::fromDb(r.value(u"MULTA"), 2), Money::fromCents(345));   // nada gravado
            QVERIFY(w->pnlConta->isHidden());
            QCOMPARE(w->contas().front().quitado, 0);
            return;
        }
        if (semDireito)
            QCOMPARE(f.dialogs().records.last().text, u"Seu usuário não tem permissão para Alterar!"_s);
        QCOMPARE(r.toInt(u"QUITADO"), 1);
        QCOMPARE(Money::fromDb(r.value(u"VALOR_TOTAL"), 2), Money::fromCents(12345));
        QVERIFY(w->pnlConta->isVisible());
    }

    void exclui_data()
    {
        QTest::addColumn<bool>("paga");
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<bool>("outraEstacaoBaixou");
        QTest::addColumn<bool>("excluida");
        QTest::addColumn<QStringList>("mensagens");

        const QString pergunta = u"Tem certeza que deseja excluir esta conta?"_s;
        QTest::newRow("paga: nada acontece") << true << QList<bool>{} << false << false << QStringList{};
        QTest::newRow("aberta, não") << false << QList<bool>{false} << false << false << QStringList{pergunta};
        QTest::newRow("aberta, sim") << false << QList<bool>{true} << false << true << QStringList{pergunta};
        QTest::newRow("baixada em outra estação")
            << false << QList<bool>{true} << true << false << QStringList{pergunta, kContaPerdida};
    }
    void exclui()
    {
        QFETCH(bool, paga);
        QFETCH(QList<bool>, respostas);
        QFETCH(bool, outraEstacaoBaixou);
        QFETCH(bool, excluida);
        QFETCH(QStringList, mensagens);
        const int id = paga ? conta(QDate(2026, 3, 10), 1000, u"x"_s, Pagamento{kHoje, 1000, 0})
                            : conta(QDate(2026, 3, 10), 1000);
        const int outra = conta(QDate(2026, 3, 11), 2000);
        auto w = janela();
        w->btbtnIncluirClick();   // o painel não muda com a exclusão
        if (outraEstacaoBaixou)
            f.secondStation()->Conexao().exec(u"UPDATE CONTA_PAGAR SET QUITADO = 1 WHERE ID = :ID"_s, {{u"ID"_s, id}});
        f.dialogs().confirmAnswers = respostas;
        w->dbgrdDados->setCurrentCell(0, 0);
        QTest::mouseClick(w->btbtnExcluir, Qt::LeftButton);

        QCOMPARE(f.dialogs().texts(), mensagens);
        if (!mensagens.isEmpty()) {
            QCOMPARE(f.dialogs().records.front().caption, u"QuilvexSoftware"_s);
            QVERIFY(!f.dialogs().records.front().defaultYes);
        }
        const bool existe = f.db().selectOne(u"SELECT ID FROM CONTA_PAGAR WHERE ID = :ID"_s, {{u"ID"_s, id}}).has_value();
        QCOMPARE(existe, !excluida);
        const QList<int> restantes = excluida ? QList<int>{outra} : QList<int>{id, outra};
        QCOMPARE(ids(*w), restantes);
        QVERIFY(w->pnlConta->isVisible());
    }
};

QTEST_MAIN(TestContasPagar)
#include "test_contas_pagar.moc"
