// Contas a receber: o gerador do mês, a baixa com multa e juros, o estorno,
// as guardas contra a lista velha e o estoque das contas de produto.
#include "core/tests/CoreFixture.h"
#include "core/MultaJuros.h"
#include "core/WindowOpener.h"
#include "core/untPrincipal.h"
#include "finance/ContasGrid.h"
#include "finance/FinanceWindows.h"
#include "platform/widgets/DataEdit.h"
#include "finance/untControleContaReceber.h"
#include "finance/untGerarContaReceber.h"
#include "platform/widgets/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kContaPerdida = u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;
const QString kCaixaFechado = u"Caixa ainda não foi aberto! Tecle <ENTER>."_s;
const QString kGeradas = u"Contas geradas com sucesso! Tecle <ENTER>."_s;
const QDate kHoje(2026, 3, 15);

}  // namespace

class TestContasReceber : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    int m_admin = 0;
    int m_pessoa = 0;
    int m_servico = 0;
    int m_produto = 0;

    int servico(const QString& descricao, int cobrar)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS,"
            " CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, :D, 150, 1, 0, :C, :U, :T) RETURNING ID"_s,
            {{u"D"_s, descricao}, {u"C"_s, cobrar}, {u"U"_s, m_admin}, {u"T"_s, f.clock().now()}}));
    }

    int conta(QDate vencimento, qint64 centavos)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
            " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :S, :P, :V, :VL, 0, :U, :T) RETURNING ID"_s,
            {{u"S"_s, m_servico}, {u"P"_s, m_pessoa}, {u"V"_s, vencimento},
             {u"VL"_s, Money::fromCents(centavos).bind2()}, {u"U"_s, m_admin}, {u"T"_s, f.clock().now()}}));
    }

    void abreCaixa()
    {
        f.db().exec(u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
                    " VALUES (0, :D, 50, 'N', :U)"_s,
                    {{u"D"_s, f.clock().now()}, {u"U"_s, m_admin}});
    }

    int quantos(const QString& sql, const db::Binds& b = {}) { return int(f.db().select(sql, b).size()); }

    std::unique_ptr<TfrmControleContaReceber> janela()
    {
        auto w = std::make_unique<TfrmControleContaReceber>(f.ctx());
        w->vIDPessoa = QString::number(m_pessoa);
        w->show();
        return w;
    }

    static void abre(TfrmControleContaReceber& w, int id)
    {
        for (int i = 0; i < int(w.contas().size()); ++i) {
            if (w.contas()[i].id == id) {
                w.dbgrdDados->setCurrentCell(i, 0);
                w.btbtnAlterar->click();
                return;
            }
        }
        QFAIL("conta fora da lista");
    }

    // Movimentos de estoque do produto de teste: "quantidade obs", em ordem.
    QStringList estoque()
    {
        QStringList out;
        for (const db::Row& r : f.db().select(
                 u"SELECT QUANTIDADE, OBS, PESSOA_ID FROM PRODUTO_ESTOQUE WHERE PRODUTO_ID = :P ORDER BY ID"_s,
                 {{u"P"_s, m_produto}}))
            out << Quantity::fromDb(r.value(u"QUANTIDADE")).toBR() + u" "_s + r.text(u"OBS");
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_contas_receber"_s), qPrintable(f.error()));
        f.loginAdmin();
        m_admin = f.dados().pCodUsuario.toInt();
        QVERIFY(m_admin > 0);
        f.clock().set(kHoje, QTime(10, 0));
        m_pessoa = int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Ana', 1) RETURNING ID_PESSOA"_s));
        m_servico = servico(u"Mensalidade"_s, 1);
        m_produto = int(f.db().insertReturning(
            u"INSERT INTO PRODUTO (ID, DESCRICAO, VALOR_VENDA, ATIVO) VALUES (0, 'Cartão', 15, '1') RETURNING ID"_s));
        f.db().exec(u"UPDATE CONFIGURACAO SET MULTA = 2, JUROS = 0.033"_s);
    }
    void cleanupTestCase() { f.drop(); }
    void init()
    {
        f.db().exec(u"DELETE FROM CONTA_RECEBER_PAGTO"_s);
        f.db().exec(u"DELETE FROM CONTA_RECEBER"_s);
        f.db().exec(u"DELETE FROM PRODUTO_ESTOQUE"_s);
        f.db().exec(u"DELETE FROM PESSOA_SERVICO"_s);
        f.db().exec(u"DELETE FROM INICIA_CAIXA"_s);
        f.db().exec(u"UPDATE PRODUTO SET ATIVO = '1'"_s);
        f.loginAdmin();
        f.dados().ModuloAtualAberto = 0;
        f.dialogs().clear();
        f.clock().set(kHoje, QTime(10, 0));
        const db::Binds grupo{{u"G"_s, f.dados().pGrupoUsuario.toInt()}};
        f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_MODULO = 13 AND ID_GRUPO_USUARIO = :G"_s, grupo);
        f.db().exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, ID_GRUPO_USUARIO, ID_MODULO, LIBERADO, INCLUI,"
                    " EXCLUI, ALTERA) VALUES (0, :G, 13, 'S', 'S', 'S', 'S')"_s, grupo);
    }
    void cleanup() { QVERIFY2(f.dialogs().confirmAnswers.isEmpty(), "resposta roteirizada não usada"); }

    void multaJuros_data()
    {
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("cobrar");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("10 dias: 2% + 0,33%") << qint64(10000) << 10 << true << qint64(233);
        QTest::newRow("vence hoje") << qint64(10000) << 0 << true << qint64(0);
        QTest::newRow("adiantado") << qint64(10000) << -3 << true << qint64(0);
        QTest::newRow("serviço não cobra") << qint64(10000) << 10 << false << qint64(0);
        QTest::newRow("arredonda uma vez") << qint64(15050) << 1 << true << qint64(306);   // 3,01 + 0,0497 = 3,0597
    }
    void multaJuros()
    {
        QFETCH(qint64, centavos);
        QFETCH(int, dias);
        QFETCH(bool, cobrar);
        QFETCH(qint64, esperado);
        QCOMPARE(calculaMultaJuros(Money::fromCents(centavos), dias, cobrar, Money::fromCents(200),
                                        Money::fromRaw(330)),
                 Money::fromCents(esperado));
    }

    void geradorCriaAsContas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("meses");
        QTest::addColumn<QList<QDate>>("vencimentos");
        QTest::newRow("mês atual") << 0 << u"5"_s << QList<QDate>{QDate(2026, 3, 10)};
        QTest::newRow("próximos 2 meses") << 1 << u"2"_s << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10)};
        QTest::newRow("próximos 0 meses: nada, mas sucesso") << 1 << u"0"_s << QList<QDate>{};
    }
    void geradorCriaAsContas()
    {
        QFETCH(int, tipo);
        QFETCH(QString, meses);
        QFETCH(QList<QDate>, vencimentos);
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS, VALOR,"
                    " BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA, DIA_VENCIMENTO) VALUES (:P, :S, :D, 1, 120, 0, 0, 10)"_s,
                    {{u"P"_s, m_pessoa}, {u"S"_s, m_servico}, {u"D"_s, QDate(2026, 1, 1)}});
        TfrmGerarContaReceber w(f.ctx());
        w.show();
        QCOMPARE(w.windowTitle(), u"Gerador de Contas a Receber"_s);
        QCOMPARE(w.size(), QSize(550, 350));
        QCOMPARE(w.modulo(), 14);
        w.cmbbxTipo->setCurrentIndex(tipo);
        QCOMPARE(w.edtMeses->isEnabled(), tipo == 1);
        w.edtMeses->setText(meses);
        f.dialogs().confirmAnswers << true;
        w.btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(),
                 (QStringList{u"Tem certeza que deseja gerar as contas a receber?"_s, kGeradas}));
        QList<QDate> gerados;
        for (const db::Row& r : f.db().select(u"SELECT VENCIMENTO, VALOR FROM CONTA_RECEBER ORDER BY VENCIMENTO"_s)) {
            gerados << r.value(u"VENCIMENTO").toDate();
            QCOMPARE(Money::fromDb(r.value(u"VALOR"), 2), Money::fromCents(12000));
        }
        QCOMPARE(gerados, vencimentos);
    }

    // "Cancelar" no progresso para a geração antes da pessoa seguinte e avisa
    // quantas pessoas ficaram geradas; as geradas ficam inteiras.
    void geradorCancelado()
    {
        QList<int> pessoas{m_pessoa};
        for (int i = 0; i < 3; ++i)
            pessoas << int(f.db().insertReturning(
                u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Outra', 1) RETURNING ID_PESSOA"_s));
        for (int p : pessoas)
            f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS,"
                        " VALOR, BLOQUEAR_ACESSO, DIA_VENCIMENTO) VALUES (:P, :S, :D, 1, 120, 0, 10)"_s,
                        {{u"P"_s, p}, {u"S"_s, m_servico}, {u"D"_s, QDate(2026, 1, 1)}});
        TfrmGerarContaReceber w(f.ctx());
        w.progressoAposMs = 0;   // o progresso aparece logo
        w.show();
        w.cmbbxTipo->setCurrentIndex(1);
        w.edtMeses->setText(u"2"_s);
        f.dialogs().confirmAnswers << true;
        // Roda quando o progresso, já à vista, processa os eventos da janela.
        bool cancelado = false;
        QTimer::singleShot(0, &w, [&w, &cancelado] {
            if (auto* p = w.findChild<QProgressDialog*>(u"prgbrGeracao"_s)) {
                cancelado = p->isVisible();
                p->cancel();
            }
        });
        w.btbtnSalvar->click();
        QVERIFY(cancelado);
        const QString aviso = f.dialogs().texts().last();
        QVERIFY2(aviso.startsWith(u"Geração interrompida: as contas de "_s)
                     && aviso.endsWith(u" de 4 pessoas foram geradas. Tecle <ENTER>."_s),
                 qPrintable(aviso));
        const int feitas = aviso.section(u' ', 5, 5).toInt();
        QVERIFY(feitas >= 1 && feitas < 4);
        for (int i = 0; i < pessoas.size(); ++i)   // as primeiras com os dois meses, as outras com nada
            QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER WHERE PESSOA_ID = :P"_s, {{u"P"_s, pessoas[i]}}),
                     i < feitas ? 2 : 0);
        f.db().action([&](db::Transaction& tx) {
            for (int p : pessoas.mid(1)) {
                tx.exec(u"DELETE FROM CONTA_RECEBER WHERE PESSOA_ID = :P"_s, {{u"P"_s, p}});
                tx.exec(u"DELETE FROM PESSOA WHERE ID_PESSOA = :P"_s, {{u"P"_s, p}});
            }
        });
    }

    void geradorNaoGeraSemConfirmar()
    {
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS, VALOR,"
                    " BLOQUEAR_ACESSO, DIA_VENCIMENTO) VALUES (:P, :S, :D, 1, 120, 0, 10)"_s,
                    {{u"P"_s, m_pessoa}, {u"S"_s, m_servico}, {u"D"_s, QDate(2026, 1, 1)}});
        TfrmGerarContaReceber w(f.ctx());
        w.show();
        f.dialogs().confirmAnswers << false;
        w.btbtnSalvar->click();
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER"_s), 0);
        QCOMPARE(f.dialogs().records.size(), 1);
    }

    void geradorSairGravaAOpcao_data()
    {
        QTest::addColumn<int>("antes");
        QTest::addColumn<bool>("marcar");
        QTest::newRow("liga") << 0 << true;
        QTest::newRow("desliga") << 1 << false;
    }
    void geradorSairGravaAOpcao()
    {
        QFETCH(int, antes);
        QFETCH(bool, marcar);
        f.db().exec(u"UPDATE CONFIGURACAO SET GERA_CONTA_RECEBER_AUTOMATICO = :A"_s, {{u"A"_s, antes}});
        TfrmGerarContaReceber w(f.ctx());
        w.show();
        QCOMPARE(w.chckbxGeraAutomatico->isChecked(), antes == 1);
        w.chckbxGeraAutomatico->setChecked(marcar);
        w.btbtnSair->click();
        QCOMPARE(f.db().selectOne(u"SELECT GERA_CONTA_RECEBER_AUTOMATICO FROM CONFIGURACAO"_s)
                     ->toInt(u"GERA_CONTA_RECEBER_AUTOMATICO"),
                 marcar ? 1 : 0);
    }

    void listaTotaisESituacao_data()
    {
        QTest::addColumn<QList<QDate>>("vencimentos");   // contas de serviço de 100,00, em aberto
        QTest::addColumn<int>("bloquear");
        QTest::addColumn<int>("tolerancia");
        QTest::addColumn<QStringList>("mostrados");      // Total, valor, Atrasado, valor, situação

        QTest::newRow("sem contas") << QList<QDate>{} << 1 << 0
                                    << QStringList{u"0"_s, u"0,00"_s, u"0"_s, u"0,00"_s, u"LIBERADO"_s};
        QTest::newRow("vence hoje não atrasa") << QList<QDate>{kHoje} << 1 << 0
                                               << QStringList{u"1"_s, u"100,00"_s, u"0"_s, u"0,00"_s, u"LIBERADO"_s};
        QTest::newRow("ontem atrasa e bloqueia") << QList<QDate>{kHoje.addDays(-1), kHoje} << 1 << 0
                                                 << QStringList{u"2"_s, u"200,00"_s, u"1"_s, u"100,00"_s, u"BLOQUEADO"_s};
        QTest::newRow("dentro da tolerância") << QList<QDate>{QDate(2026, 3, 10)} << 1 << 5
                                              << QStringList{u"1"_s, u"100,00"_s, u"1"_s, u"100,00"_s, u"LIBERADO"_s};
        QTest::newRow("passou da tolerância") << QList<QDate>{QDate(2026, 3, 9), QDate(2026, 3, 14)} << 1 << 5
                                              << QStringList{u"2"_s, u"200,00"_s, u"2"_s, u"200,00"_s, u"BLOQUEADO"_s};
        QTest::newRow("serviço sem bloqueio") << QList<QDate>{QDate(2026, 1, 9)} << 0 << 0
                                              << QStringList{u"1"_s, u"100,00"_s, u"1"_s, u"100,00"_s, u"LIBERADO"_s};
        QTest::newRow("fora do período") << QList<QDate>{QDate(2025, 2, 28), QDate(2026, 4, 1)} << 1 << 0
                                         << QStringList{u"0"_s, u"0,00"_s, u"0"_s, u"0,00"_s, u"LIBERADO"_s};
    }
    void listaTotaisESituacao()
    {
        QFETCH(QList<QDate>, vencimentos);
        QFETCH(int, bloquear);
        QFETCH(int, tolerancia);
        QFETCH(QStringList, mostrados);
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS, VALOR,"
                    " BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA, DIA_VENCIMENTO) VALUES (:P, :S, :D, 1, 100, :B, :T, 10)"_s,
                    {{u"P"_s, m_pessoa}, {u"S"_s, m_servico}, {u"D"_s, QDate(2025, 1, 1)}, {u"B"_s, bloquear},
                     {u"T"_s, tolerancia}});
        for (const QDate& v : vencimentos)
            conta(v, 10000);
        auto w = janela();
        QCOMPARE(w->dtedtDataInicial->date(), QDate(2025, 3, 1));
        QCOMPARE(w->dtedtDataFinal->date(), QDate(2026, 3, 31));
        QVERIFY(!w->cmbbxPessoa->isEnabled());
        QCOMPARE(w->cmbbxPessoa->currentText(), u"Ana"_s);
        QCOMPARE((QStringList{w->edtTotal->text(), w->edtValorTotal->text(), w->edtAtrasado->text(),
                              w->edtValorAtrasado->text(), w->lblSituacao->text()}),
                 mostrados);
    }

    // Quem abre a janela pelo nome da classe ("Ver Contas" do cadastro de
    // pessoas) acerta a pessoa pela propriedade antes de mostrá-la: a pessoa
    // fica fixa, mesmo inativa. A janela aberta pelo menu fica livre.
    void pessoaPelaPropriedade()
    {
        const int bruno = int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Bruno', 0) RETURNING ID_PESSOA"_s));
        TfrmControleContaReceber menu(f.ctx());
        menu.show();
        QVERIFY(menu.cmbbxPessoa->isEnabled());
        QCOMPARE(menu.cmbbxPessoa->findText(u"Bruno"_s), -1);   // inativo fora da lista livre

        TfrmControleContaReceber w(f.ctx());
        QVERIFY(w.setProperty("vIDPessoa", QString::number(bruno)));   // propriedade declarada
        w.show();
        QCOMPARE(w.vIDPessoa, QString::number(bruno));
        QVERIFY(!w.cmbbxPessoa->isEnabled());
        QCOMPARE(w.cmbbxPessoa->currentText(), u"Bruno"_s);
        f.db().exec(u"DELETE FROM PESSOA WHERE ID_PESSOA = :P"_s, {{u"P"_s, bruno}});
    }

    // As contas de uma pessoa pelo cadastro ("Ver Contas"): uma janela
    // própria, modal, fixa na pessoa; "Sair" fecha essa janela. A janela aberta
    // pelo menu continua livre, na pessoa em que estava.
    void janelaAvulsaNaoMexeNaDoMenu()
    {
        const int bruno = int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Bruno', 0) RETURNING ID_PESSOA"_s));
        f.db().exec(u"UPDATE CONFIGURACAO SET GERA_CONTA_RECEBER_AUTOMATICO = 0"_s);
        WindowFactories fabricas;
        registerFinanceWindows(fabricas);
        TfrmPrincipal principal(f.ctx(), fabricas, [](TfrmPrincipal&) { return true; });
        principal.show();
        auto* menu = qobject_cast<TfrmControleContaReceber*>(principal.CriarJanela(u"TfrmControleContaReceber"_s, 13));
        QVERIFY(menu);

        QStringList vistos;
        bool fechou = false;
        f.dialogs().modalHandler = [&](QDialog& caixa) {
            auto* contas = caixa.findChild<TfrmControleContaReceber*>();
            if (!contas)
                return int(QDialog::Rejected);
            caixa.show();   // o exec de produção mostra a caixa
            vistos << caixa.windowTitle() << contas->cmbbxPessoa->currentText()
                   << (contas->cmbbxPessoa->isEnabled() ? u"livre"_s : u"fixa"_s);
            contas->btbtnSair->click();
            fechou = !caixa.isVisible();
            return caixa.result();
        };
        QVERIFY(principal.AbrirModal(u"TfrmControleContaReceber"_s, 13, menu, [&](QWidget& j) {
            j.setProperty("vIDPessoa", QString::number(bruno));
        }));
        QCOMPARE(vistos, (QStringList{u"Controle de Contas a Receber"_s, u"Bruno"_s, u"fixa"_s}));
        QVERIFY(fechou);
        QVERIFY(menu->vIDPessoa.isEmpty());
        QVERIFY(menu->cmbbxPessoa->isEnabled());
        QCOMPARE(menu->cmbbxPessoa->currentText(), u"Ana"_s);
        QCOMPARE(principal.mdiArea()->subWindowList().size(), 1);
        f.dialogs().clear();
        f.ctx().setWindows(nullptr);
        f.db().exec(u"DELETE FROM PESSOA WHERE ID_PESSOA = :P"_s, {{u"P"_s, bruno}});
    }

    void baixarGravaPagamento()
    {
        abreCaixa();
        const int id = conta(QDate(2026, 3, 5), 10000);
        auto w = janela();
        QCOMPARE(w->modulo(), 13);
        abre(*w, id);
        QCOMPARE(w->btbtnBaixarConta->text(), u"Baixar"_s);
        QVERIFY(w->btbtnGravar->isEnabled());
        QCOMPARE(w->edtMulta->value(), Money::fromCents(233));      // 10 dias: 2 % + 10 × 0,033 %
        QCOMPARE(w->edtValorPago->value(), Money::fromCents(10233));
        w->cmbbxFormaPag->setCurrentIndex(3);
        w->btbtnBaixarConta->click();

        QVERIFY(f.dialogs().records.isEmpty());
        QCOMPARE(f.db().selectOne(u"SELECT QUITADO FROM CONTA_RECEBER WHERE ID = :ID"_s, {{u"ID"_s, id}})
                     ->toInt(u"QUITADO"), 1);
        const db::Rows pagto = f.db().select(
            u"SELECT PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO, ALTERACAO_USU_ID FROM CONTA_RECEBER_PAGTO"
            " WHERE CONTA_RECEBER_ID = :ID"_s, {{u"ID"_s, id}});
        QCOMPARE(pagto.size(), size_t(1));
        QCOMPARE(pagto.front().value(u"PAGTO_DATA").toDate(), kHoje);
        QCOMPARE(Money::fromDb(pagto.front().value(u"PAGTO_VALOR"), 2), Money::fromCents(10233));
        QCOMPARE(pagto.front().toInt(u"PAGTO_TIPO"), 3);
        QCOMPARE(pagto.front().toInt(u"ALTERACAO_USU_ID"), m_admin);
        QCOMPARE(quantos(u"SELECT ID_CAIXA FROM CAIXA WHERE CONTA_RECEBER_ID = :ID"_s, {{u"ID"_s, id}}), 0);
        QVERIFY(w->pnlConta->isHidden());
        QCOMPARE(w->contas().front().quitado, 1);
    }

    void baixarSemCaixaNaoGrava()
    {
        const int id = conta(QDate(2026, 3, 5), 10000);
        auto w = janela();
        abre(*w, id);
        w->btbtnBaixarConta->click();
        QCOMPARE(f.dialogs().texts(), QStringList{kCaixaFechado});
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER_PAGTO"_s), 0);
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER WHERE QUITADO = 1"_s), 0);
    }

    void listaVelhaNaoBaixaDuasVezes()
    {
        abreCaixa();
        const int id = conta(QDate(2026, 3, 20), 10000);
        auto primeira = janela();
        auto velha = janela();
        abre(*primeira, id);
        abre(*velha, id);
        primeira->btbtnBaixarConta->click();
        QVERIFY(f.dialogs().records.isEmpty());
        velha->btbtnBaixarConta->click();
        QCOMPARE(f.dialogs().texts(), QStringList{kContaPerdida});
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER_PAGTO"_s), 1);
        QVERIFY(velha->pnlConta->isHidden());
        QCOMPARE(velha->contas().front().quitado, 1);   // lista recarregada
    }

    void estornarApagaOPagamento()
    {
        abreCaixa();
        const int id = conta(QDate(2026, 3, 20), 10000);
        auto w = janela();
        abre(*w, id);
        w->btbtnBaixarConta->click();
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER_PAGTO"_s), 1);

        auto velha = janela();   // já vê a conta paga
        abre(*w, id);
        abre(*velha, id);
        QCOMPARE(w->btbtnBaixarConta->text(), u"Estornar"_s);
        QVERIFY(!w->btbtnGravar->isEnabled());
        f.dialogs().confirmAnswers << true;
        w->btbtnBaixarConta->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Tem certeza que deseja estonar esta conta?"_s});
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER_PAGTO"_s), 0);
        QCOMPARE(f.db().selectOne(u"SELECT QUITADO FROM CONTA_RECEBER WHERE ID = :ID"_s, {{u"ID"_s, id}})
                     ->toInt(u"QUITADO"), 0);

        // Um segundo estorno da lista velha não faz nada e avisa.
        f.dialogs().clear();
        f.dialogs().confirmAnswers << true;
        velha->btbtnBaixarConta->click();
        QCOMPARE(f.dialogs().lastText(), kContaPerdida);
        QCOMPARE(velha->contas().front().quitado, 0);
    }

    void excluirSoEmAberto()
    {
        abreCaixa();
        const int id = conta(QDate(2026, 3, 20), 10000);
        auto w = janela();
        auto velha = janela();
        abre(*w, id);
        w->btbtnBaixarConta->click();
        // A lista velha ainda vê a conta em aberto: a exclusão não apaga a paga.
        velha->dbgrdDados->setCurrentCell(0, 0);
        f.dialogs().confirmAnswers << true;
        velha->btbtnExcluir->click();
        QCOMPARE(f.dialogs().lastText(), kContaPerdida);
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER"_s), 1);
        QCOMPARE(velha->contas().front().quitado, 1);
    }

    void produtoMovimentaEstoque()
    {
        auto w = janela();
        w->btbtnIncluir->click();
        w->cmbbxTipo->setCurrentIndex(1);
        w->cmbbxTipoChange();
        QCOMPARE(w->cmbbxServicoProduto->currentText(), u"Cartão"_s);
        QCOMPARE(w->edtValor->value(), Money::fromCents(1500));
        QVERIFY(!w->edtQuantidade->isReadOnly());
        w->edtQuantidade->setValue(Money::fromCents(200));
        w->btbtnGravar->click();
        QVERIFY(f.dialogs().records.isEmpty());
        const std::optional<db::Row> c = f.db().selectOne(
            u"SELECT ID, VALOR, VALOR_UNITARIO, QUANTIDADE, PRODUTO_ID, SERVICO_ID FROM CONTA_RECEBER"_s);
        QVERIFY(c);
        QCOMPARE(Money::fromDb(c->value(u"VALOR"), 2), Money::fromCents(3000));
        QCOMPARE(Money::fromDb(c->value(u"VALOR_UNITARIO"), 2), Money::fromCents(1500));
        QCOMPARE(Quantity::fromDb(c->value(u"QUANTIDADE")), Quantity::fromInt(2));
        QVERIFY(c->value(u"SERVICO_ID").isNull());
        QCOMPARE(estoque(), QStringList{u"-2,000 VENDA CONTA RECEBER"_s});

        // Alterada para 3: devolve as 2 e vende as 3.
        const int id = c->toInt(u"ID");
        abre(*w, id);
        QCOMPARE(w->edtValor->value(), Money::fromCents(1500));
        QCOMPARE(w->edtQuantidade->value(), Money::fromCents(200));
        w->edtQuantidade->setValue(Money::fromCents(300));
        w->btbtnGravar->click();
        QCOMPARE(estoque(), (QStringList{u"-2,000 VENDA CONTA RECEBER"_s, u"2,000 ESTORNO CONTA RECEBER"_s,
                                         u"-3,000 VENDA CONTA RECEBER"_s}));
        QCOMPARE(Money::fromDb(f.db().selectOne(u"SELECT VALOR FROM CONTA_RECEBER"_s)->value(u"VALOR"), 2),
                 Money::fromCents(4500));

        // Excluída em aberto: devolve as 3.
        w->dbgrdDados->setCurrentCell(0, 0);
        f.dialogs().confirmAnswers << true;
        w->btbtnExcluir->click();
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER"_s), 0);
        QCOMPARE(estoque().last(), u"3,000 ESTORNO CONTA RECEBER"_s);
    }

    // Conta de produto como a janela a grava: 2 unidades a 15,00.
    int contaProduto()
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO, VALOR, VALOR_UNITARIO, QUANTIDADE,"
            " QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :P, :PE, :V, 30, 15, 2, 0, :U, :T) RETURNING ID"_s,
            {{u"P"_s, m_produto}, {u"PE"_s, m_pessoa}, {u"V"_s, QDate(2026, 3, 20)}, {u"U"_s, m_admin},
             {u"T"_s, f.clock().now()}}));
    }

    // Com o painel aberto a pessoa não muda: a caixa fica desabilitada e a
    // gravação deixa a conta na pessoa que ela tinha.
    void pessoaNaoMudaComOPainelAberto()
    {
        const int carla = int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Carla', 1) RETURNING ID_PESSOA"_s));
        const int id = conta(QDate(2026, 3, 20), 10000);
        TfrmControleContaReceber w(f.ctx());   // pelo menu: a pessoa é livre
        w.show();
        QCOMPARE(w.cmbbxPessoa->currentText(), u"Ana"_s);
        QVERIFY(w.cmbbxPessoa->isEnabled());
        abre(w, id);
        QVERIFY(!w.cmbbxPessoa->isEnabled());
        w.btbtnCancelar->click();
        QVERIFY(w.cmbbxPessoa->isEnabled());
        w.btbtnIncluir->click();
        QVERIFY(!w.cmbbxPessoa->isEnabled());
        w.btbtnCancelar->click();

        abre(w, id);
        w.cmbbxPessoa->setCurrentIndex(w.cmbbxPessoa->findText(u"Carla"_s));
        w.edtObs->setText(u"revista"_s);
        w.btbtnGravar->click();
        QVERIFY(f.dialogs().records.isEmpty());
        const std::optional<db::Row> r = f.db().selectOne(
            u"SELECT PESSOA_ID, OBSERVACAO FROM CONTA_RECEBER WHERE ID = :ID"_s, {{u"ID"_s, id}});
        QCOMPARE(r->toInt(u"PESSOA_ID"), m_pessoa);
        QCOMPARE(r->text(u"OBSERVACAO"), u"revista"_s);
        QVERIFY(w.cmbbxPessoa->isEnabled());
        f.db().exec(u"DELETE FROM PESSOA WHERE ID_PESSOA = :P"_s, {{u"P"_s, carla}});
    }

    // O produto desativado depois da venda continua na lista da sua conta
    // (e só dela): a conta ainda pode ser alterada.
    void produtoInativoDaPropriaConta()
    {
        const int id = contaProduto();
        f.db().exec(u"UPDATE PRODUTO SET ATIVO = '0' WHERE ID = :P"_s, {{u"P"_s, m_produto}});
        auto w = janela();
        abre(*w, id);
        QCOMPARE(w->cmbbxServicoProduto->currentText(), u"Cartão"_s);
        QCOMPARE(w->edtValor->value(), Money::fromCents(1500));
        w->edtQuantidade->setValue(Money::fromCents(300));
        w->btbtnGravar->click();
        QVERIFY(f.dialogs().records.isEmpty());
        const std::optional<db::Row> r = f.db().selectOne(
            u"SELECT PRODUTO_ID, QUANTIDADE, VALOR FROM CONTA_RECEBER WHERE ID = :ID"_s, {{u"ID"_s, id}});
        QCOMPARE(r->toInt(u"PRODUTO_ID"), m_produto);
        QCOMPARE(Quantity::fromDb(r->value(u"QUANTIDADE")), Quantity::fromInt(3));
        QCOMPARE(Money::fromDb(r->value(u"VALOR"), 2), Money::fromCents(4500));

        // Uma conta nova não oferece o produto inativo.
        w->btbtnIncluir->click();
        w->cmbbxTipo->setCurrentIndex(1);
        w->cmbbxTipoChange();
        QCOMPARE(w->cmbbxServicoProduto->findText(u"Cartão"_s), -1);
    }

    // Data e valor pago só nas contas pagas; a conta em aberto mostra as
    // células vazias.
    void listaMostraPagamentoSoDasPagas()
    {
        abreCaixa();
        const int paga = conta(QDate(2026, 3, 5), 10000);
        conta(QDate(2026, 3, 20), 5000);
        auto w = janela();
        abre(*w, paga);
        w->btbtnBaixarConta->click();
        QCOMPARE(w->dbgrdDados->rowCount(), 2);
        const auto celulas = [&](int linha) {
            return QStringList{w->dbgrdDados->texto(linha, 6), w->dbgrdDados->texto(linha, 7)};
        };
        QCOMPARE(celulas(0), (QStringList{u"15/03/2026"_s, u"102,33"_s}));
        QCOMPARE(celulas(1), (QStringList{QString(), QString()}));
    }

    // Enter passa ao próximo campo na ordem do painel, também pelos campos
    // próprios das contas a receber.
    void enterSegueAOrdemDoPainel()
    {
        const int id = conta(QDate(2026, 3, 20), 10000);
        auto w = janela();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        abre(*w, id);
        w->cmbbxTipo->setFocus();
        QStringList ordem;
        for (int i = 0; i < 8; ++i) {
            QWidget* foco = QApplication::focusWidget();
            QVERIFY(foco);
            ordem << foco->objectName();
            QTest::keyClick(foco, Qt::Key_Return);
        }
        QCOMPARE(ordem, (QStringList{u"cmbbxTipo"_s, u"cmbbxServicoProduto"_s, u"dtedtDataVencimento"_s, u"edtValor"_s,
                                     u"edtQuantidade"_s, u"edtObs"_s, u"edtUltAlteracao"_s, u"btbtnGravar"_s}));
    }

    void falhaNoEstoqueDesfazAConta()
    {
        // O movimento de estoque falha: a conta também não fica gravada.
        f.db().exec(u"CREATE TRIGGER TST_FALHA_ESTOQUE FOR PRODUTO_ESTOQUE BEFORE INSERT AS"
                    " BEGIN IF (NEW.OBS = 'VENDA CONTA RECEBER') THEN NEW.ID = 1 / 0; END"_s);
        auto w = janela();
        w->btbtnIncluir->click();
        w->cmbbxTipo->setCurrentIndex(1);
        w->cmbbxTipoChange();
        w->btbtnGravar->click();
        f.db().exec(u"DROP TRIGGER TST_FALHA_ESTOQUE"_s);
        QCOMPARE(f.dialogs().records.size(), 1);   // a caixa de erro
        QCOMPARE(quantos(u"SELECT ID FROM CONTA_RECEBER"_s), 0);
        QCOMPARE(quantos(u"SELECT ID FROM PRODUTO_ESTOQUE"_s), 0);
        QVERIFY(w->pnlConta->isVisible());
    }
};

QTEST_MAIN(TestContasReceber)
#include "test_contas_receber.moc"
