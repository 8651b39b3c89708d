// Guichê: venda de produtos (venda, saída do estoque e crédito no caixa numa
// transação) e o comprovante; baixa de mensalidades com multa e juros, as
// travas contra outra estação e o recibo.

#include "core/tests/CoreFixture.h"
#include "core/tests/PrintFixture.h"
#include "core/untPesquisaRapida.h"
#include "desk/VendaMensalidadePage.h"
#include "desk/VendaPage.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// A pesquisa de pessoas respondida pelo teste.
class ScriptedPicker : public SearchPicker {
public:
    std::optional<SearchChoice> answer;
    QString lastTitle;
    std::optional<SearchChoice> pick(const SearchSpec& spec, QWidget*) override
    {
        lastTitle = spec.caption;
        return answer;
    }
};

class TestDeskVenda : public QObject {
    Q_OBJECT

    CoreFixture f;
    int admin = 0;

    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("controle %s não existe", name);
        return c;
    }

    int count(const QString& sql, const db::Binds& binds = {})
    {
        return (*f.db().selectOne(sql, binds))[0].toInt();
    }

    // Uma sessão aberta pelo administrador, carregada nesta estação.
    int openSession()
    {
        const int id = int(f.db().insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, :D, 0, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"D"_s, f.clock().now()}, {u"U"_s, admin}}));
        f.dados().CarregaCaixaAberto();
        return id;
    }

    int addProduto(const QString& descricao, qint64 cents, const QString& ativo = u"1"_s)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO PRODUTO (ID, DESCRICAO, VALOR_VENDA, ATIVO) VALUES (0, :D, :V, :A) RETURNING ID"_s,
            {{u"D"_s, descricao}, {u"V"_s, Money::fromCents(cents).bind2()}, {u"A"_s, ativo}}));
    }

    // Abre o painel, escolhe o produto e a quantidade (milésimos).
    static void preenche(VendaPage& p, const QString& produto, qint64 milesimos, const QString& obs = {})
    {
        child<QPushButton>(p, "btbtnVenda")->click();
        auto* box = child<QComboBox>(p, "cmbbxProduto");
        const int i = box->findText(produto);
        QVERIFY2(i >= 0, qPrintable(produto));
        box->setCurrentIndex(i);
        child<NumberEdit>(p, "crrncedtQtdVenda")->setValue(Money::fromRaw(milesimos * 10));
        child<QLineEdit>(p, "edtObsVenda")->setText(obs);
    }

    int addPessoa(const QString& nome, const QString& cracha, int ativo = 1)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, CRACHA, ATIVO) VALUES (0, :N, :C, :A) RETURNING ID_PESSOA"_s,
            {{u"N"_s, nome}, {u"C"_s, cracha}, {u"A"_s, ativo}}));
    }

    int addServico(const QString& descricao, int cobrar)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS,"
            u" CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, :D, 150, 1, 0, :C, :U, :T) RETURNING ID"_s,
            {{u"D"_s, descricao}, {u"C"_s, cobrar}, {u"U"_s, admin}, {u"T"_s, f.clock().now()}}));
    }

    // Conta em aberto de serviço (servico > 0) ou de produto (produto > 0).
    int addConta(int pessoa, const QDate& vencimento, qint64 cents, int servico, int produto = 0)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
            u" ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :S, :P, :PE, :V, :VL, 0, :U, :T) RETURNING ID"_s,
            {{u"S"_s, servico > 0 ? QVariant(servico) : db::null<int>()},
             {u"P"_s, produto > 0 ? QVariant(produto) : db::null<int>()}, {u"PE"_s, pessoa},
             {u"V"_s, vencimento}, {u"VL"_s, Money::fromCents(cents).bind2()}, {u"U"_s, admin},
             {u"T"_s, f.clock().now()}}));
    }

    void setConfig(const QString& multa, const QString& juros)
    {
        f.db().exec(u"UPDATE CONFIGURACAO SET MULTA = :M, JUROS = :J"_s,
                    {{u"M"_s, Money::parseBR(multa)->bind4()}, {u"J"_s, Money::parseBR(juros)->bind4()}});
    }

    // Página mostrada, pessoa escolhida pelo crachá, contas listadas e a
    // primeira aberta no quadro de recebimento.
    static void abreConta(VendaMensalidadePage& p, const QString& cracha)
    {
        p.show();
        p.tbshtPagmensalidadeShow();
        child<QLineEdit>(p, "edtCracha")->setText(cracha);
        child<QPushButton>(p, "btbtnFiltrar")->click();
        auto* grid = child<QTableView>(p, "dbgrdDados");
        QVERIFY(p.contaModel()->rowCount() > 0);
        grid->setCurrentIndex(p.contaModel()->index(0, 0));
        p.dbgrdDadosDblClick();
        QVERIFY(child<QWidget>(p, "pnlConta")->isVisible());
    }

    int rowsWritten()
    {
        return count(u"SELECT (SELECT COUNT(*) FROM CONTA_RECEBER_PAGTO) + (SELECT COUNT(*) FROM CAIXA)"
                     u" + (SELECT COUNT(*) FROM CONTA_RECEBER WHERE QUITADO = 1) FROM RDB$DATABASE"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_desk_venda"_s), qPrintable(f.error()));
        f.loginAdmin();
        admin = f.dados().pCodUsuario.toInt();
        printfixture::writeStationIni(f);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        for (const char* t : {"CAIXA", "VENDA", "PRODUTO_ESTOQUE", "CONTA_RECEBER_PAGTO", "CONTA_RECEBER", "PRODUTO",
                              "SERVICO", "PESSOA", "INICIA_CAIXA"})
            f.db().exec(u"DELETE FROM "_s + QString::fromLatin1(t));
        f.loginAdmin();
        f.dialogs().clear();
        f.printSink().clear();
        f.clock().set(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30), Qt::UTC));
    }

    // "Efeturar Venda": só produtos ativos, por descrição; o primeiro escolhido,
    // quantidade 1, o preço dele; trocar o produto ou a quantidade refaz o total.
    void openingPanel()
    {
        openSession();
        addProduto(u"Refrigerante"_s, 550);
        addProduto(u"Agua"_s, 300);
        addProduto(u"Bala"_s, 100, u"0"_s);
        VendaPage p(f.ctx());
        p.show();
        p.CarregaVenda();
        QVERIFY(!child<QGroupBox>(p, "pnlVenda")->isVisible());
        QCOMPARE(child<QPushButton>(p, "btbtnVenda")->text(), u"Efeturar Venda"_s);
        child<QPushButton>(p, "btbtnVenda")->click();
        QVERIFY(child<QGroupBox>(p, "pnlVenda")->isVisible());
        auto* box = child<QComboBox>(p, "cmbbxProduto");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), u"Agua"_s);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(child<NumberEdit>(p, "crrncedtQtdVenda")->value(), Money::fromCents(100));
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorUnitario")->value(), Money::fromCents(300));
        QCOMPARE(p.valorTotal(), Money::fromCents(300));
        QVERIFY(child<QPushButton>(p, "btbtnGravaVenda")->isEnabled());
        box->setCurrentIndex(1);
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorUnitario")->value(), Money::fromCents(550));
        child<NumberEdit>(p, "crrncedtQtdVenda")->setValue(Money::fromRaw(20000));
        QCOMPARE(child<NumberEdit>(p, "crrcedtValorTotal")->value(), Money::fromCents(1100));
        child<QPushButton>(p, "btbtnvoltaVenda")->click();
        QVERIFY(!child<QGroupBox>(p, "pnlVenda")->isVisible());
    }

    void sale_data()
    {
        QTest::addColumn<qint64>("precoCents");
        QTest::addColumn<qint64>("milesimos");
        QTest::addColumn<qint64>("totalCents");
        QTest::addColumn<QString>("quantText");
        QTest::newRow("3 x 3,33") << qint64(333) << qint64(3000) << qint64(999) << u"3,000"_s;
        QTest::newRow("2,5 x 4,00") << qint64(400) << qint64(2500) << qint64(1000) << u"2,500"_s;
        // 1,335 exato: metade para longe do zero (um double daria 1,33).
        QTest::newRow("0,5 kg x 2,67") << qint64(267) << qint64(500) << qint64(134) << u"0,500"_s;
        QTest::newRow("2,675 kg x 0,50") << qint64(50) << qint64(2675) << qint64(134) << u"2,675"_s;
    }

    // Uma venda: as três linhas com os valores exatos, o operador da sessão,
    // o comprovante com o total arredondado uma vez, e a lista recarregada.
    void sale()
    {
        QFETCH(qint64, precoCents);
        QFETCH(qint64, milesimos);
        QFETCH(qint64, totalCents);
        QFETCH(QString, quantText);
        const int sessao = openSession();
        const int produto = addProduto(u"Cafe expresso"_s, precoCents);
        VendaPage p(f.ctx());
        p.show();
        p.CarregaVenda();
        preenche(p, u"Cafe expresso"_s, milesimos, u"mesa 4"_s);
        QCOMPARE(child<QLineEdit>(p, "edtObsVenda")->text(), u"MESA 4"_s);
        QCOMPARE(p.valorTotal(), Money::fromCents(totalCents));

        f.dialogs().confirmAnswers = {true, true};
        child<QPushButton>(p, "btbtnGravaVenda")->click();
        QCOMPARE(f.dialogs().records.size(), 2);
        QCOMPARE(f.dialogs().records[0].text, u"Confirma a venda deste produto?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"Tavolim"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QCOMPARE(f.dialogs().records[1].text, u"Deseja imprimir o comprovante?"_s);
        QVERIFY(!f.dialogs().records[1].defaultYes);

        const db::Rows vendas = f.db().select(u"SELECT * FROM VENDA"_s);
        QCOMPARE(int(vendas.size()), 1);
        QCOMPARE(vendas[0].toInt(u"PRODUTO_ID"), produto);
        QCOMPARE(Quantity::fromDb(vendas[0].value(u"QUANTIDADE")), Quantity::fromThousandths(milesimos));
        QCOMPARE(Money::fromDb(vendas[0].value(u"VALOR_UNITARIO"), 2), Money::fromCents(precoCents));
        QCOMPARE(vendas[0].toInt(u"USUARIO_ID"), admin);
        QCOMPARE(vendas[0].toInt(u"ID_INICIA"), sessao);
        QCOMPARE(vendas[0].text(u"OBS_VENDA"), u"MESA 4"_s);
        QVERIFY(vendas[0].value(u"DATA_VENDA").toDateTime().isValid());

        const db::Rows estoque = f.db().select(u"SELECT * FROM PRODUTO_ESTOQUE"_s);
        QCOMPARE(int(estoque.size()), 1);
        QCOMPARE(Quantity::fromDb(estoque[0].value(u"QUANTIDADE")), -Quantity::fromThousandths(milesimos));
        QCOMPARE(Money::fromDb(estoque[0].value(u"VALOR_UNITARIO"), 4), Money::fromCents(precoCents));
        QCOMPARE(estoque[0].toInt(u"PRODUTO_ID"), produto);
        QCOMPARE(estoque[0].toInt(u"CRIACAO_USU_ID"), admin);
        QCOMPARE(estoque[0].text(u"OBS"), u"VENDA"_s);
        QCOMPARE(estoque[0].value(u"CRIACAO_DATA").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
        // DATA vem do relógio do servidor, não do relógio (parado) da estação.
        const QDateTime servidor = (*f.db().selectOne(u"SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"_s))[0]
                                       .toDateTime();
        QVERIFY(qAbs(estoque[0].value(u"DATA").toDateTime().secsTo(servidor)) < 300);

        const db::Rows caixa = f.db().select(u"SELECT * FROM CAIXA"_s);
        QCOMPARE(int(caixa.size()), 1);
        QCOMPARE(caixa[0].toInt(u"ID_INICIA"), sessao);
        QCOMPARE(caixa[0].toInt(u"ORIGEM"), 7);
        QCOMPARE(caixa[0].text(u"DESCRICAO"), u"Cafe expresso"_s);
        QCOMPARE(Money::fromDb(caixa[0].value(u"CREDITO"), 2), Money::fromCents(totalCents));
        QVERIFY(caixa[0].isNull(u"DEBITO"));
        QCOMPARE(caixa[0].toInt(u"USUARIO_ID"), admin);
        QCOMPARE(caixa[0].value(u"DATA").toDateTime().toString(Qt::ISODate), u"2026-03-15T10:20:30"_s);

        QCOMPARE(f.printSink().documents.size(), 1);
        const QStringList voucher = f.printSink().last().markup;
        const QString total = Money::fromCents(totalCents).toBR();
        QVERIFY2(voucher.contains(u"</fn>Valor Total: "_s + total), qPrintable(voucher.join(u'\n')));
        QVERIFY(voucher.contains(u"</fn>Valor Unit.: "_s + Money::fromCents(precoCents).toBR()));
        QVERIFY(voucher.contains(u"</fn>Quant......: "_s + quantText));
        QVERIFY(voucher.contains(u"</fn>Cafe expresso"_s));
        QVERIFY(voucher.contains(u"</fn>MESA 4"_s));

        QVERIFY(!child<QGroupBox>(p, "pnlVenda")->isVisible());
        QCOMPARE(p.vendaModel()->rowCount(), 1);
        const QAbstractItemModel* m = p.vendaModel();
        QCOMPARE(m->headerData(VendaModel::ColValorTotal, Qt::Horizontal).toString(), u"Valor Total"_s);
        QCOMPARE(m->index(0, VendaModel::ColValorTotal).data().toString(), total);
        QCOMPARE(m->index(0, VendaModel::ColQuantidade).data().toString(), quantText);
        QCOMPARE(m->index(0, VendaModel::ColDescricao).data().toString(), u"Cafe expresso"_s);
    }

    // "Não" na confirmação, quantidade 0 ou nenhum produto: nada é gravado.
    void nothingWritten()
    {
        openSession();
        VendaPage p(f.ctx());
        p.show();
        p.CarregaVenda();
        child<QPushButton>(p, "btbtnVenda")->click();
        child<QPushButton>(p, "btbtnGravaVenda")->click();      // lista vazia
        addProduto(u"Agua"_s, 300);
        preenche(p, u"Agua"_s, 0);
        child<QPushButton>(p, "btbtnGravaVenda")->click();      // quantidade 0
        QCOMPARE(f.dialogs().records.size(), 0);
        preenche(p, u"Agua"_s, 1000);
        f.dialogs().confirmAnswers = {false};
        child<QPushButton>(p, "btbtnGravaVenda")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Confirma a venda deste produto?"_s});
        QCOMPARE(count(u"SELECT (SELECT COUNT(*) FROM VENDA) + (SELECT COUNT(*) FROM PRODUTO_ESTOQUE)"
                       u" + (SELECT COUNT(*) FROM CAIXA) FROM RDB$DATABASE"_s), 0);
    }

    // Sem caixa aberto Gravar fica desabilitado; se outra estação fecha a
    // sessão depois da carga, a venda não grava nada e avisa.
    void closedSession()
    {
        const int sessao = openSession();
        addProduto(u"Agua"_s, 300);
        VendaPage p(f.ctx());
        p.show();
        p.CarregaVenda();
        preenche(p, u"Agua"_s, 2000);
        QVERIFY(child<QPushButton>(p, "btbtnGravaVenda")->isEnabled());
        auto other = f.secondStation();
        other->Conexao().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S' WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});

        f.dialogs().confirmAnswers = {true};
        child<QPushButton>(p, "btbtnGravaVenda")->click();
        QCOMPARE(f.dialogs().texts(), (QStringList{u"Confirma a venda deste produto?"_s,
                                                   u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s}));
        QCOMPARE(count(u"SELECT (SELECT COUNT(*) FROM VENDA) + (SELECT COUNT(*) FROM PRODUTO_ESTOQUE)"
                       u" + (SELECT COUNT(*) FROM CAIXA) FROM RDB$DATABASE"_s), 0);
        QCOMPARE(f.dados().pCaixaAberto, u"N"_s);
        QVERIFY(!child<QPushButton>(p, "btbtnGravaVenda")->isEnabled());
        child<QPushButton>(p, "btbtnVenda")->click();
        QVERIFY(!child<QPushButton>(p, "btbtnGravaVenda")->isEnabled());
    }

    void fineAndInterest_data()
    {
        QTest::addColumn<qint64>("valorCents");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("cobrar");
        QTest::addColumn<QString>("multa");
        QTest::addColumn<QString>("juros");
        QTest::addColumn<qint64>("esperadoCents");
        QTest::newRow("no vencimento") << qint64(10000) << 0 << true << u"2"_s << u"0,033"_s << qint64(0);
        QTest::newRow("3 dias antes") << qint64(10000) << -3 << true << u"2"_s << u"0,033"_s << qint64(0);
        QTest::newRow("sem cobranca") << qint64(10000) << 40 << false << u"2"_s << u"0,033"_s << qint64(0);
        QTest::newRow("10 dias") << qint64(10000) << 10 << true << u"2"_s << u"0,033"_s << qint64(233);
        QTest::newRow("so multa") << qint64(10000) << 25 << true << u"2"_s << u"0"_s << qint64(200);
        QTest::newRow("so juros") << qint64(10000) << 4 << true << u"0"_s << u"0,5"_s << qint64(200);
        // 0,3465 arredondado uma vez a 0,35.
        QTest::newRow("0,3465") << qint64(15000) << 7 << true << u"0"_s << u"0,033"_s << qint64(35);
        QTest::newRow("1,5675") << qint64(15000) << 1 << true << u"1"_s << u"0,045"_s << qint64(157);
    }

    void fineAndInterest()
    {
        QFETCH(qint64, valorCents);
        QFETCH(int, dias);
        QFETCH(bool, cobrar);
        QFETCH(QString, multa);
        QFETCH(QString, juros);
        QFETCH(qint64, esperadoCents);
        QCOMPARE(calculaMultaJuros(Money::fromCents(valorCents), dias, cobrar, *Money::parseBR(multa),
                                   *Money::parseBR(juros)),
                 Money::fromCents(esperadoCents));
    }

    // O crachá é comparado exatamente: "0042" não acha ninguém e esvazia a
    // pessoa; ao sair vira "42" e acha; um apóstrofo é só texto.
    void badge()
    {
        const int pessoa = addPessoa(u"Joao Mensalista"_s, u"42"_s);
        addPessoa(u"Inativo"_s, u"77"_s, 0);
        VendaMensalidadePage p(f.ctx());
        p.show();
        p.tbshtPagmensalidadeShow();
        auto* cracha = child<QLineEdit>(p, "edtCracha");
        auto* nome = child<QLineEdit>(p, "edtPessoa");
        cracha->setText(u"42"_s);
        QCOMPARE(p.pessoaId(), std::optional<int>(pessoa));
        QCOMPARE(nome->text(), u"Joao Mensalista"_s);
        cracha->setText(u"0042"_s);
        QCOMPARE(p.pessoaId(), std::nullopt);
        QCOMPARE(nome->text(), QString());
        p.edtCrachaExit();
        QCOMPARE(cracha->text(), u"42"_s);
        QCOMPARE(p.pessoaId(), std::optional<int>(pessoa));
        cracha->setText(u"4'2"_s);
        QCOMPARE(p.pessoaId(), std::nullopt);
        cracha->setText(u"77"_s);
        QCOMPARE(p.pessoaId(), std::nullopt);
        cracha->setText(QString());
        QCOMPARE(p.pessoaId(), std::nullopt);
        child<QPushButton>(p, "btbtnFiltrar")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Selecione a pessoa corretamente."_s});

        // Pela pesquisa: a escolha põe a pessoa; sem escolha nada muda.
        ScriptedPicker picker;
        p.setSearchPicker(&picker);
        picker.answer = SearchChoice{QString::number(pessoa), {QString::number(pessoa), u"Joao Mensalista"_s,
                                                               u"Ativo"_s}};
        child<QToolButton>(p, "edtPessoaPesquisa")->click();
        QCOMPARE(picker.lastTitle, u"Pessoas"_s);
        QCOMPARE(p.pessoaId(), std::optional<int>(pessoa));
        picker.answer.reset();
        child<QToolButton>(p, "edtPessoaPesquisa")->click();
        QCOMPARE(p.pessoaId(), std::optional<int>(pessoa));
        child<QToolButton>(p, "edtPessoaLimpa")->click();
        QCOMPARE(p.pessoaId(), std::nullopt);
        QCOMPARE(nome->text(), QString());
    }

    void settlement_data()
    {
        QTest::addColumn<int>("diasAtraso");
        QTest::addColumn<int>("cobrar");
        QTest::addColumn<qint64>("valorCents");
        QTest::addColumn<qint64>("multaCents");
        QTest::newRow("em dia") << 0 << 1 << qint64(10000) << qint64(0);
        QTest::newRow("a vencer") << -3 << 1 << qint64(10000) << qint64(0);
        QTest::newRow("10 dias") << 10 << 1 << qint64(10000) << qint64(233);
        QTest::newRow("150 em 7 dias") << 7 << 1 << qint64(15000) << qint64(335);   // 3,00 + 0,3465
        QTest::newRow("servico sem cobranca") << 30 << 0 << qint64(10000) << qint64(0);
    }

    // A baixa: QUITADO 1, a linha do pagamento e o crédito no caixa com o
    // valor e a multa arredondados uma vez; o caixa datado à meia-noite da
    // data do pagamento, com descrição e nome cortados; o quadro fechado e a
    // lista recarregada antes da pergunta do recibo, que vem com Sim.
    void settlement()
    {
        QFETCH(int, diasAtraso);
        QFETCH(int, cobrar);
        QFETCH(qint64, valorCents);
        QFETCH(qint64, multaCents);
        setConfig(u"2"_s, u"0,033"_s);
        const int sessao = openSession();
        const QString nome = u"Maria Aparecida dos Santos Oliveira Pereira da Conceicao Albuquerque"_s;
        const QString servico = u"MENSALIDADE CARRO COBERTO NOTURNO"_s;
        const int pessoa = addPessoa(nome, u"42"_s);
        const QDate hoje = f.clock().today();
        const int conta = addConta(pessoa, hoje.addDays(-diasAtraso), valorCents, addServico(servico, cobrar));
        VendaMensalidadePage p(f.ctx());
        abreConta(p, u"42"_s);
        QCOMPARE(p.contaEmBaixa(), std::optional<int>(conta));
        QCOMPARE(child<NumberEdit>(p, "edtMulta")->value(), Money::fromCents(multaCents));
        const Money pago = Money::fromCents(valorCents + multaCents);
        QCOMPARE(child<NumberEdit>(p, "edtValorPago")->value(), pago);
        QCOMPARE(child<QComboBox>(p, "cmbbxFormaPag")->currentText(), u"Dinheiro"_s);
        QCOMPARE(child<QLineEdit>(p, "dtedtDataPagamento")->text(), u"15/03/2026"_s);
        QVERIFY(child<QPushButton>(p, "btbtnBaixarConta")->isEnabled());
        child<QComboBox>(p, "cmbbxFormaPag")->setCurrentIndex(2);
        child<QLineEdit>(p, "dtedtDataPagamento")->setText(u"14/03/2026"_s);

        bool fechadoAntes = false;
        f.printSink().duringPrint = [&] {
            fechadoAntes = !child<QWidget>(p, "pnlConta")->isVisible() && p.contaModel()->rowCount() == 0;
        };
        f.dialogs().confirmAnswers = {true, true};
        child<QPushButton>(p, "btbtnBaixarConta")->click();
        f.printSink().duringPrint = nullptr;
        QCOMPARE(f.dialogs().records.size(), 2);
        QCOMPARE(f.dialogs().records[0].text, u"Confirma o recebimento da conta?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"Tavolim"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QCOMPARE(f.dialogs().records[1].text, u"Deseja imprimir o recibo?"_s);
        QVERIFY(f.dialogs().records[1].defaultYes);
        QVERIFY(fechadoAntes);
        QCOMPARE(f.printSink().documents.size(), 1);
        QVERIFY(f.printSink().last().markup.join(u'\n').contains(servico));

        QCOMPARE(count(u"SELECT QUITADO FROM CONTA_RECEBER WHERE ID = :I"_s, {{u"I"_s, conta}}), 1);
        const db::Rows pagtos = f.db().select(u"SELECT * FROM CONTA_RECEBER_PAGTO"_s);
        QCOMPARE(int(pagtos.size()), 1);
        QCOMPARE(pagtos[0].toInt(u"CONTA_RECEBER_ID"), conta);
        QCOMPARE(pagtos[0].value(u"PAGTO_DATA").toDate(), QDate(2026, 3, 14));
        QCOMPARE(Money::fromDb(pagtos[0].value(u"PAGTO_VALOR"), 4), pago);
        QCOMPARE(pagtos[0].toInt(u"PAGTO_TIPO"), 2);
        QCOMPARE(pagtos[0].toInt(u"ALTERACAO_USU_ID"), admin);
        QCOMPARE(pagtos[0].value(u"ALTERACAO_DATA").toDateTime().toString(Qt::ISODate), u"2026-03-15T10:20:30"_s);

        const db::Rows caixa = f.db().select(u"SELECT * FROM CAIXA"_s);
        QCOMPARE(int(caixa.size()), 1);
        QCOMPARE(caixa[0].toInt(u"ID_INICIA"), sessao);
        QCOMPARE(caixa[0].toInt(u"ORIGEM"), 5);
        QCOMPARE(caixa[0].toInt(u"CONTA_RECEBER_ID"), conta);
        QCOMPARE(caixa[0].toInt(u"USUARIO_ID"), admin);
        QCOMPARE(Money::fromDb(caixa[0].value(u"CREDITO"), 2), pago);
        QCOMPARE(caixa[0].value(u"DATA").toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
        QCOMPARE(caixa[0].text(u"DESCRICAO"), servico.left(25) + u" - "_s + nome.left(60));
        QVERIFY(!child<QWidget>(p, "pnlConta")->isVisible());
    }

    // Conta de produto: sem multa, o valor da conta; "Cancelar" fecha sem
    // gravar; trocar a pessoa também fecha o quadro.
    void productReceivable()
    {
        setConfig(u"2"_s, u"0,033"_s);
        openSession();
        const int pessoa = addPessoa(u"Joao"_s, u"42"_s);
        addConta(pessoa, f.clock().today().addDays(-20), 2550, 0, addProduto(u"Lavagem"_s, 2550));
        VendaMensalidadePage p(f.ctx());
        abreConta(p, u"42"_s);
        QCOMPARE(p.contaModel()->index(0, ContaReceberModel::ColDescricao).data().toString(), u"Lavagem"_s);
        QCOMPARE(child<NumberEdit>(p, "edtMulta")->value(), Money());
        QCOMPARE(child<NumberEdit>(p, "edtValorPago")->value(), Money::fromCents(2550));
        child<QPushButton>(p, "btbtnCancelar")->click();
        QVERIFY(!child<QWidget>(p, "pnlConta")->isVisible());
        QCOMPARE(rowsWritten(), 0);

        // Outra pessoa escolhida com o quadro aberto: o quadro fecha.
        p.dbgrdDadosDblClick();
        QVERIFY(child<QWidget>(p, "pnlConta")->isVisible());
        child<QLineEdit>(p, "edtCracha")->setText(u"99"_s);
        QVERIFY(!child<QWidget>(p, "pnlConta")->isVisible());
        QCOMPARE(p.contaEmBaixa(), std::nullopt);
    }

    // Valor 0 ou data vazia: a mensagem, nada gravado.
    void invalidInput()
    {
        openSession();
        const int pessoa = addPessoa(u"Joao"_s, u"42"_s);
        addConta(pessoa, f.clock().today(), 10000, addServico(u"MENSAL"_s, 1));
        VendaMensalidadePage p(f.ctx());
        abreConta(p, u"42"_s);
        child<NumberEdit>(p, "edtValorPago")->setValue(Money());
        child<QPushButton>(p, "btbtnBaixarConta")->click();
        child<NumberEdit>(p, "edtValorPago")->setValue(Money::fromCents(100));
        child<QLineEdit>(p, "dtedtDataPagamento")->clear();
        child<QPushButton>(p, "btbtnBaixarConta")->click();
        QCOMPARE(f.dialogs().texts(),
                 (QStringList{u"Informe os dados corretamente."_s, u"Informe os dados corretamente."_s}));
        QCOMPARE(rowsWritten(), 0);
    }

    // A mesma conta baixada de novo (outra estação, ou este quadro depois de
    // uma baixa): nada gravado, a mensagem, o quadro fechado e a lista sem ela.
    void secondSettlementRefused()
    {
        openSession();
        const int pessoa = addPessoa(u"Joao"_s, u"42"_s);
        const int servico = addServico(u"MENSAL"_s, 1);
        addConta(pessoa, f.clock().today(), 10000, servico);
        VendaMensalidadePage outra(f.ctx());
        abreConta(outra, u"42"_s);
        VendaMensalidadePage p(f.ctx());
        abreConta(p, u"42"_s);

        f.dialogs().confirmAnswers = {true, false};
        child<QPushButton>(outra, "btbtnBaixarConta")->click();
        QCOMPARE(rowsWritten(), 3);
        f.dialogs().clear();

        f.dialogs().confirmAnswers = {true};
        child<QPushButton>(p, "btbtnBaixarConta")->click();
        QCOMPARE(f.dialogs().texts(), (QStringList{u"Confirma o recebimento da conta?"_s,
                                                   u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s}));
        QCOMPARE(rowsWritten(), 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CONTA_RECEBER_PAGTO"_s), 1);
        QVERIFY(!child<QWidget>(p, "pnlConta")->isVisible());
        QCOMPARE(p.contaModel()->rowCount(), 0);
    }

    // Sessão fechada por outra estação depois da carga: nada gravado.
    void settlementIntoClosedSession()
    {
        const int sessao = openSession();
        const int pessoa = addPessoa(u"Joao"_s, u"42"_s);
        addConta(pessoa, f.clock().today(), 10000, addServico(u"MENSAL"_s, 1));
        VendaMensalidadePage p(f.ctx());
        abreConta(p, u"42"_s);
        auto other = f.secondStation();
        other->Conexao().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S' WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});
        f.dialogs().confirmAnswers = {true};
        child<QPushButton>(p, "btbtnBaixarConta")->click();
        QCOMPARE(f.dialogs().lastText(), u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s);
        QCOMPARE(rowsWritten(), 0);
        QCOMPARE(p.contaModel()->rowCount(), 1);
        p.dbgrdDadosDblClick();
        QVERIFY(!child<QPushButton>(p, "btbtnBaixarConta")->isEnabled());
    }
};

QTEST_MAIN(TestDeskVenda)
#include "test_desk_venda.moc"
