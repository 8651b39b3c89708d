// Convênios, produtos com os movimentos de estoque e serviços: forma das
// janelas, ida e volta no banco, obrigatórios, legenda do valor do convênio,
// próximo código e código repetido do produto, estoque só pelos movimentos,
// padrões e tolerância do serviço.
#include "core/tests/UsuariosFixture.h"
#include "platform/widgets/NumberEdit.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroConvenio.h"
#include "registers/untCadastroProdutos.h"
#include "registers/untCadastroServicos.h"
#include "registers/untControleEstoqueProdutos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

template <class W>
RegisterCase makeCase()
{
    return {W::registerSpec().className, &W::registerSpec,
            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> { return std::make_unique<W>(ctx, modulo); }};
}

const std::vector<RegisterCase>& ours()
{
    static const std::vector<RegisterCase> v{makeCase<TfrmCadastroConvenio>(), makeCase<TfrmCadastroProdutos>(),
                                             makeCase<TfrmCadastroServicos>()};
    return v;
}

const RegisterCase& ourCase(const QString& name)
{
    for (const RegisterCase& c : ours())
        if (c.name == name)
            return c;
    qFatal("cadastro %s desconhecido", qPrintable(name));
}

qint64 produto(db::Db& db, const QString& codigo, const QString& descricao)
{
    return db.insertReturning(u"INSERT INTO PRODUTO (ID, CODIGO, DESCRICAO, VALOR_VENDA, ATIVO)"
                              " VALUES (0, :C, :D, 2.5, '1') RETURNING ID"_s,
                              {{u"C"_s, codigo}, {u"D"_s, descricao}});
}

void movimento(db::Db& db, qint64 produtoId, double quantidade)
{
    db.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, CRIACAO_USU_ID,"
            " CRIACAO_DATA) VALUES (0, '2026-03-01 08:00:00', :Q, 0, :P, 1, '2026-03-01 08:00:00')"_s,
            {{u"Q"_s, quantidade}, {u"P"_s, produtoId}});
}

Quantity estoque(db::Db& db, qint64 produtoId)
{
    return Quantity::fromDb(
        db.selectOne(u"SELECT ESTOQUE FROM PRODUTO WHERE ID = :ID"_s, {{u"ID"_s, produtoId}})->value(u"ESTOQUE"));
}

}  // namespace

class TestCadastrosProdutos : public QObject, RegisterSuite {
    Q_OBJECT

    template <class T = QLineEdit>
    static T* box(RegisterWindow& w, QStringView name)
    {
        return child<T>(w, name);
    }
    std::unique_ptr<RegisterWindow> open(const QString& name) { return regtest::open(ourCase(name), f, picker); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_cadastros_produtos"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        resetCase();
        f.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM PRODUTO_ESTOQUE"_s);
            tx.exec(u"DELETE FROM PRODUTO"_s);
            tx.exec(u"DELETE FROM CONVENIO"_s);
        });
        const int grupo = f.dados().pGrupoUsuario.toInt();
        for (const RegisterCase& c : ours())
            usuarios::direitos(f.db(), grupo, c.spec().module, u"SSSS"_s);
    }

    // --- o molde sobre os três ---

    void windowShape_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("module");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("fields");   // objectName=legenda, na ordem dos campos
        QTest::newRow("convenio") << u"TfrmCadastroConvenio"_s << u"Cadastro de Convênio"_s << u"Convênios"_s << 23
                                  << QSize(850, 290) << u"Convênios"_s
                                  << QStringList{u"edtdescricao=Descrição"_s, u"cmbbxTipo=Tipo"_s, u"edtValor=Valor"_s,
                                                 u"chckbxExigirJustificativa=Exigir preenchimento de justificativa"_s,
                                                 u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s};
        QTest::newRow("produtos") << u"TfrmCadastroProdutos"_s << u"Cadastro de Produtos"_s << u"Dados do Produto"_s << 5
                                  << QSize(850, 350) << u"Produtos"_s
                                  << QStringList{u"edtCodigo=Código (vazio gerar automático)"_s,
                                                 u"edtDescricao=Descrição"_s, u"edtPreco=Preço de Venda"_s,
                                                 u"edtEstoque=Estoque"_s, u"chckbxAtivo=Ativo"_s,
                                                 u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s};
        QTest::newRow("servicos") << u"TfrmCadastroServicos"_s << u"Cadastro de Serviços"_s << u"Serviços"_s << 6
                                  << QSize(850, 420) << u"Serviços"_s
                                  << QStringList{u"edtdescricao=Descrição"_s, u"edtValor=Valor"_s,
                                                 u"cmbbxGeracao=Geração"_s, u"edtDiaVencimento=Dia Vencimento"_s,
                                                 u"edtIntervalo=Intervalo (Meses)"_s,
                                                 u"chckbxBloquearAcessoAtraso=Bloquear acesso se pagamento tiver atrasado"_s,
                                                 u"edtToleranciaBloquear=Tolerância"_s,
                                                 u"chckbxCobrarJuros=Cobrar Juros e Multa "_s,
                                                 u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s};
    }
    void windowShape()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, caption);
        QFETCH(QString, page);
        QFETCH(int, module);
        QFETCH(QSize, size);
        QFETCH(QString, search);
        QFETCH(QStringList, fields);
        auto w = open(cadastro);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->spec().module, module);
        QCOMPARE(w->size(), size);
        QCOMPARE(child<QTabWidget>(*w, u"pgctrlCadastro")->tabText(0), page);
        QStringList shown;
        for (const auto& e : w->editors()) {
            const auto* check = qobject_cast<QCheckBox*>(e->widget());
            shown << e->widget()->objectName() + u'=' +
                         (check ? check->text() : e->label() ? e->label()->text() : QString());
        }
        QCOMPARE(shown, fields);
        QCOMPARE(QApplication::focusWidget(), w->editor(w->spec().keyEditName()));
        w->btbtnPesquisar->click();
        QCOMPARE(picker.captions, QStringList{search});
    }

    // Incluir, mostrar, alterar e excluir pela janela; textos na largura da coluna.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("cadastro");
        for (const RegisterCase& c : ours())
            QTest::newRow(qPrintable(c.name)) << c.name;
    }
    void roundTrip()
    {
        QFETCH(QString, cadastro);
        const reg::RegisterSpec& spec = ourCase(cadastro).spec();
        auto w = open(cadastro);
        for (const auto& e : w->editors())
            if (const auto* text = std::get_if<reg::Text>(&e->field().kind)) {
                const auto width = f.db().selectOne(
                    u"SELECT F.RDB$CHARACTER_LENGTH AS N FROM RDB$RELATION_FIELDS RF"
                    " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                    " WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"_s,
                    {{u"T"_s, spec.table}, {u"C"_s, e->field().column}});
                QCOMPARE(text->maxLen, width->toInt(u"N"));
            }

        QVariantMap expected = fill(*w, 1);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        const qint64 key = maxKey(*verifier, spec);
        QCOMPARE(mismatch(*row(*verifier, spec, key), expected), QString());
        QCOMPARE(row(*verifier, spec, key)->toInt(u"CRIACAO_USU_ID"), f.dados().pCodUsuario.toInt());

        showKey(*w, picker, key);
        QCOMPARE(mismatch(*w, expected), QString());
        QVERIFY(box(*w, u"edtIncluidoPor")->text().endsWith(u" - 15/03/2026 10:00:00"_s));
        expected = fill(*w, 2);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(count(*verifier, spec), 1);
        QCOMPARE(mismatch(*row(*verifier, spec, key), expected), QString());
        QCOMPARE(row(*verifier, spec, key)->toInt(u"ALTERACAO_USU_ID"), f.dados().pCodUsuario.toInt());

        showKey(*w, picker, key);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(count(*verifier, spec), 0);
    }

    // Obrigatório vazio: a mensagem do cadastro e nada gravado.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("convenio descricao") << u"TfrmCadastroConvenio"_s << u"edtdescricao"_s
                                            << u"Informe a Descrição corretamente."_s;
        QTest::newRow("produto codigo") << u"TfrmCadastroProdutos"_s << u"edtCodigo"_s
                                        << u"Informe o Código e a Descrição corretamente."_s;
        QTest::newRow("produto descricao") << u"TfrmCadastroProdutos"_s << u"edtDescricao"_s
                                           << u"Informe o Código e a Descrição corretamente."_s;
        QTest::newRow("servico descricao") << u"TfrmCadastroServicos"_s << u"edtdescricao"_s
                                           << u"Informe a Descrição e o dia de vencimento corretamente."_s;
        QTest::newRow("servico dia 0") << u"TfrmCadastroServicos"_s << u"edtDiaVencimento"_s
                                       << u"Informe a Descrição e o dia de vencimento corretamente."_s;
    }
    void requiredFields()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        auto w = open(cadastro);
        fill(*w, 1);
        if (auto* number = qobject_cast<NumberEdit*>(w->editor(emptied)))
            number->setValue(Money());
        else
            box(*w, emptied)->clear();
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{message});
        QCOMPARE(count(*verifier, w->spec()), 0);
    }

    // --- convênios ---

    // A legenda do valor segue o tipo que o usuário escolhe; a limpeza e
    // mostrar um convênio de outro tipo não a mudam.
    void agreementValueLabel_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("caption");
        QTest::newRow("valor fixo") << 0 << u"Valor Fixo"_s;
        QTest::newRow("percentual") << 1 << u"Percentual"_s;
        QTest::newRow("dinheiro") << 2 << u"Desconto"_s;
        QTest::newRow("minutos") << 3 << u"Minutos"_s;
    }
    void agreementValueLabel()
    {
        QFETCH(int, tipo);
        QFETCH(QString, caption);
        auto w = open(u"TfrmCadastroConvenio"_s);
        auto* lblValor = child<QLabel>(*w, u"lblValor");
        auto* cmbbxTipo = box<QComboBox>(*w, u"cmbbxTipo");
        QCOMPARE(lblValor->text(), u"Valor"_s);
        QCOMPARE(cmbbxTipo->currentIndex(), 0);

        const qint64 outro = f.db().insertReturning(
            u"INSERT INTO CONVENIO (ID, DESCRICAO, TIPO, VALOR, EXIGIR_JUSTIFICATIVA) VALUES (0, 'OUTRO', :T, 1, 0)"
            " RETURNING ID"_s,
            {{u"T"_s, (tipo + 1) % 4}});
        showKey(*w, picker, outro);   // a carga troca o índice, não a legenda
        QCOMPARE(cmbbxTipo->currentIndex(), (tipo + 1) % 4);
        QCOMPARE(lblValor->text(), u"Valor"_s);

        cmbbxTipo->setCurrentIndex(tipo);
        emit cmbbxTipo->activated(tipo);
        QCOMPARE(lblValor->text(), caption);
        w->btbtnLimpar->click();
        QCOMPARE(cmbbxTipo->currentIndex(), 0);
        QCOMPARE(lblValor->text(), caption);
        showKey(*w, picker, outro);
        QCOMPARE(lblValor->text(), caption);
    }

    // Descrição repetida é aceita (o caixa acha o convênio pela descrição).
    void agreementSameDescriptionTwice()
    {
        auto w = open(u"TfrmCadastroConvenio"_s);
        for (int i = 0; i < 2; ++i) {
            box(*w, u"edtdescricao")->setText(u"ESTACIONAMENTO CLIENTE"_s);
            box<QCheckBox>(*w, u"chckbxExigirJustificativa")->setChecked(true);
            w->btbtnSalvar->click();
            QVERIFY(!box<QCheckBox>(*w, u"chckbxExigirJustificativa")->isChecked());   // a limpeza desmarca
        }
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(verifier->selectOne(u"SELECT COUNT(*) AS N FROM CONVENIO WHERE DESCRICAO = 'ESTACIONAMENTO CLIENTE'"
                                     " AND EXIGIR_JUSTIFICATIVA = 1"_s)->toInt(u"N"),
                 2);
    }

    // --- produtos ---

    // Enter na caixa vazia do código: o maior código numérico + 1 (em BIGINT:
    // códigos além de 32 bits não estouram); um código não numérico deixa a
    // caixa vazia. O foco passa à descrição.
    void nextProductCode_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nenhum produto") << QStringList() << QString() << u"1"_s;
        QTest::newRow("7 e 12") << QStringList{u"7"_s, u"12"_s} << QString() << u"13"_s;
        QTest::newRow("brancos") << QStringList{u"7"_s} << u"   "_s << u"8"_s;
        QTest::newRow("acima de 32 bits") << QStringList{u"9876543210"_s, u"12"_s} << QString() << u"9876543211"_s;
        QTest::newRow("codigo nao numerico") << QStringList{u"7"_s, u"ABC"_s} << QString() << QString();
        QTest::newRow("caixa preenchida") << QStringList{u"7"_s} << u"X1"_s << u"X1"_s;
    }
    void nextProductCode()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        int i = 0;
        for (const QString& codigo : stored)
            produto(f.db(), codigo, u"PRODUTO %1"_s.arg(++i));
        auto w = open(u"TfrmCadastroProdutos"_s);
        auto* edtCodigo = box(*w, u"edtCodigo");
        QCOMPARE(QApplication::focusWidget(), edtCodigo);
        edtCodigo->setText(typed);
        QTest::keyClick(edtCodigo, Qt::Key_Return);
        QCOMPARE(edtCodigo->text(), expected);
        QCOMPARE(QApplication::focusWidget(), w->editor(u"edtDescricao"));
        QCOMPARE(f.dialogs().texts(), QStringList());
    }

    // Sair da caixa com o código de outro produto: mensagem, caixa vazia e
    // com o foco. O próprio código de um produto mostrado passa.
    void duplicateProductCode()
    {
        const qint64 a = produto(f.db(), u"100"_s, u"AGUA"_s);
        produto(f.db(), u"200"_s, u"BALA"_s);
        auto w = open(u"TfrmCadastroProdutos"_s);
        auto* edtCodigo = box(*w, u"edtCodigo");
        QWidget* descricao = w->editor(u"edtDescricao");
        const QString repetido = u"Código de produto já utilizado! Tecle <ENTER>."_s;

        // Produto novo: todos os produtos contam.
        edtCodigo->setFocus();
        QTest::keyClicks(edtCodigo, u"100"_s);
        descricao->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.dialogs().texts(), QStringList{repetido});
        QCOMPARE(edtCodigo->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edtCodigo);

        // Produto mostrado: o seu código passa, o do outro não.
        showKey(*w, picker, a);
        f.dialogs().clear();
        edtCodigo->setFocus();
        descricao->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.dialogs().texts(), QStringList());
        edtCodigo->setFocus();
        edtCodigo->setText(u"200"_s);
        descricao->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.dialogs().texts(), QStringList{repetido});
        QCOMPARE(edtCodigo->text(), QString());
    }

    // O estoque mostrado vem do banco; o digitado na caixa não é gravado.
    // "Controle de Estoque" só com um produto mostrado.
    void stockBoxNeverWritten()
    {
        const qint64 p = produto(f.db(), u"1"_s, u"CAFE"_s);
        movimento(f.db(), p, 10);
        auto w = open(u"TfrmCadastroProdutos"_s);
        auto* btbtnEstoque = child<QPushButton>(*w, u"btbtnEstoque");
        auto* edtEstoque = box<NumberEdit>(*w, u"edtEstoque");
        QCOMPARE(btbtnEstoque->text(), u"Controle de Estoque"_s);
        QVERIFY(!btbtnEstoque->isEnabled());
        QCOMPARE(edtEstoque->focusPolicy(), Qt::ClickFocus);   // Tab passa por cima

        showKey(*w, picker, p);
        QVERIFY(btbtnEstoque->isEnabled());
        QCOMPARE(edtEstoque->text(), u"10,000"_s);
        edtEstoque->setValue(Money::fromCents(9900));
        box(*w, u"edtDescricao")->setText(u"CAFE COADO"_s);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QVERIFY(!btbtnEstoque->isEnabled());
        QCOMPARE(estoque(*verifier, p), Quantity::fromInt(10));
        QCOMPARE(row(*verifier, w->spec(), p)->text(u"DESCRICAO"), u"CAFE COADO"_s);
        showKey(*w, picker, p);
        QCOMPARE(edtEstoque->text(), u"10,000"_s);
    }

    // Movimentos pela janela de estoque: quantidade com sinal, zero recusado,
    // observação vazia aceita, "Fechar" sem gravar; depois o produto volta
    // mostrado com o estoque que o banco calculou.
    void stockMovements()
    {
        produto(f.db(), u"1"_s, u"AGUA"_s);   // antes na ordem: o produto do teste é a segunda linha
        const qint64 p = produto(f.db(), u"2"_s, u"REFRIGERANTE"_s);
        movimento(f.db(), p, 10);
        auto w = open(u"TfrmCadastroProdutos"_s);
        showKey(*w, picker, p);
        f.clock().set(QDate(2026, 3, 16), QTime(9, 30, 15));

        QStringList steps;
        f.dialogs().modalHandler = [&](QDialog& d) {
            auto* e = qobject_cast<TfrmControleEstoqueProdutos*>(&d);
            if (!e)
                return int(QDialog::Rejected);
            d.show();
            steps << d.windowTitle() << e->pnlDescricao->text() << e->pIDProduto;
            [&] {
                QCOMPARE(d.size(), QSize(702, 442));
                QVERIFY(e->pnlInclusao->isHidden());
                QCOMPARE(e->dbgrdDados->model()->rowCount(), 1);
                QCOMPARE(e->dbgrdDados->model()->headerData(1, Qt::Horizontal).toString(), u"Observação"_s);

                // Zero: recusado, nada gravado, o painel fica aberto.
                e->btbtnSalvar->click();
                QVERIFY(e->pnlInclusao->isVisible());
                QCOMPARE(d.focusWidget(), e->edtQuantidade);
                e->btbtnOk->click();
                QCOMPARE(f.dialogs().texts(), QStringList{u"Informe a quantidade corretamente."_s});
                QVERIFY(e->pnlInclusao->isVisible());

                // "Fechar": limpa e esconde sem gravar.
                e->edtQuantidade->setValue(Money::fromCents(500));
                e->edtObs->setText(u"NAO GRAVAR"_s);
                e->btbtnCancelar->click();
                QVERIFY(e->pnlInclusao->isHidden());
                QCOMPARE(e->edtQuantidade->text(), QString());
                QCOMPARE(e->edtObs->text(), QString());

                // Retirada de 2,5 sem observação.
                e->btbtnSalvar->click();
                QTest::keyClicks(e->edtQuantidade, u"-2,5"_s);
                e->btbtnOk->click();
                QVERIFY(e->pnlInclusao->isHidden());
                QCOMPARE(e->dbgrdDados->model()->rowCount(), 2);
                QCOMPARE(e->dbgrdDados->model()->index(0, 2).data().toString(), u"-2,500"_s);   // mais novo primeiro
                QCOMPARE(e->dbgrdDados->model()->index(0, 0).data().toString(), u"16/03/2026 09:30:15"_s);
            }();
            e->btbtnSair->click();
            return d.result();
        };
        child<QPushButton>(*w, u"btbtnEstoque")->click();
        QCOMPARE(steps, (QStringList{u"Controle de Estoque"_s, u"REFRIGERANTE"_s, QString::number(p)}));
        QCOMPARE(f.dialogs().texts(), QStringList{u"Informe a quantidade corretamente."_s});

        const auto rows = verifier->select(
            u"SELECT * FROM PRODUTO_ESTOQUE WHERE PRODUTO_ID = :P AND QUANTIDADE < 0"_s, {{u"P"_s, p}});
        QCOMPARE(rows.size(), size_t(1));
        const db::Row& m = rows.front();
        QCOMPARE(Quantity::fromDb(m.value(u"QUANTIDADE")), Quantity::fromThousandths(-2500));
        QCOMPARE(Money::fromDb(m.value(u"VALOR_UNITARIO"), 4), Money());
        QCOMPARE(m.text(u"OBS"), QString());
        QVERIFY(m.isNull(u"PESSOA_ID"));
        QVERIFY(m.isNull(u"ALTERACAO_USU_ID"));
        QCOMPARE(m.toInt(u"CRIACAO_USU_ID"), f.dados().pCodUsuario.toInt());
        QCOMPARE(m.value(u"DATA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s), u"16/03/2026 09:30:15"_s);
        QCOMPARE(verifier->selectOne(u"SELECT COUNT(*) AS N FROM PRODUTO_ESTOQUE"_s)->toInt(u"N"), 2);

        QCOMPARE(estoque(*verifier, p), Quantity::fromThousandths(7500));
        QCOMPARE(w->key(), std::optional<qint64>(p));
        QCOMPARE(box(*w, u"edtEstoque")->text(), u"7,500"_s);
    }

    // Uma entrada positiva com observação soma ao estoque.
    void stockEntryAdds()
    {
        const qint64 p = produto(f.db(), u"5"_s, u"PILHA"_s);
        TfrmControleEstoqueProdutos e(f.ctx());
        e.pIDProduto = QString::number(p);
        e.FormShow();
        QCOMPARE(e.dbgrdDados->model()->rowCount(), 0);
        e.btbtnSalvarClick();
        e.edtQuantidade->setValue(Money::fromRaw(12'3450));   // 12,345
        e.edtObs->setText(u"Compra nota 123"_s);
        e.btbtnOkClick();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(estoque(*verifier, p), Quantity::fromThousandths(12345));
        QCOMPARE(e.movimentos().size(), size_t(1));
        QCOMPARE(e.movimentos().front().text(u"OBS"), u"Compra nota 123"_s);
        QCOMPARE(e.edtObs->maxLength(), 50);
    }

    // --- serviços ---

    // Limpar: geração "Periódica", horário 00:00:00 a 23:59:59, bloqueio e
    // juros desmarcados, tolerância vazia e desabilitada. O horário é gravado
    // e mostrado de volta.
    void serviceDefaultsAndTimes()
    {
        auto w = open(u"TfrmCadastroServicos"_s);
        auto* ini = box<QTimeEdit>(*w, u"tmrHoraIni");
        auto* fim = box<QTimeEdit>(*w, u"tmrHoraFim");
        auto* tolerancia = box<NumberEdit>(*w, u"edtToleranciaBloquear");
        const auto defaults = [&] {
            QCOMPARE(box<QComboBox>(*w, u"cmbbxGeracao")->currentIndex(), 0);
            QCOMPARE(ini->time(), QTime(0, 0, 0));
            QCOMPARE(fim->time(), QTime(23, 59, 59));
            QVERIFY(!box<QCheckBox>(*w, u"chckbxBloquearAcessoAtraso")->isChecked());
            QVERIFY(!box<QCheckBox>(*w, u"chckbxCobrarJuros")->isChecked());
            QVERIFY(!tolerancia->isEnabled());
            QCOMPARE(tolerancia->text(), QString());
        };
        defaults();
        QCOMPARE(child<QLabel>(*w, u"lblDias")->text(), u"dias"_s);

        fill(*w, 1);   // bloqueio marcado, tolerância 5
        ini->setTime(QTime(8, 0));
        fim->setTime(QTime(18, 30, 15));
        box<NumberEdit>(*w, u"edtDiaVencimento")->setValue(Money::fromCents(3100));   // dia 31 passa
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        defaults();
        const qint64 key = maxKey(*verifier, w->spec());
        const db::Row stored = *row(*verifier, w->spec(), key);
        QCOMPARE(stored.toInt(u"DIA_VENCIMENTO"), 31);
        QCOMPARE(stored.value(u"SERVICO_INICIO").toTime(), QTime(8, 0));
        QCOMPARE(stored.value(u"SERVICO_FIM").toTime(), QTime(18, 30, 15));

        showKey(*w, picker, key);
        QCOMPARE(ini->time(), QTime(8, 0));
        QCOMPARE(fim->time(), QTime(18, 30, 15));
        QVERIFY(tolerancia->isEnabled());
        QCOMPARE(tolerancia->wholeValue(), 5);

        // Alterado só o horário: o UPDATE também o leva.
        fim->setTime(QTime(23, 0));
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), key)->value(u"SERVICO_FIM").toTime(), QTime(23, 0));
    }

    // Marcar o bloqueio habilita a tolerância e lhe dá o foco; desmarcar a
    // esvazia e desabilita, e a tolerância gravada fica 0.
    void serviceToleranceFollowsBlock()
    {
        auto w = open(u"TfrmCadastroServicos"_s);
        auto* bloquear = box<QCheckBox>(*w, u"chckbxBloquearAcessoAtraso");
        auto* tolerancia = box<NumberEdit>(*w, u"edtToleranciaBloquear");
        box(*w, u"edtdescricao")->setText(u"MENSAL CARRO"_s);
        box<NumberEdit>(*w, u"edtDiaVencimento")->setValue(Money::fromCents(1000));

        bloquear->setFocus();
        QTest::keyClick(bloquear, Qt::Key_Space);
        QVERIFY(bloquear->isChecked());
        QVERIFY(tolerancia->isEnabled());
        QCOMPARE(QApplication::focusWidget(), tolerancia);
        QTest::keyClicks(tolerancia, u"3"_s);

        bloquear->setFocus();
        QTest::keyClick(bloquear, Qt::Key_Space);
        QVERIFY(!bloquear->isChecked());
        QVERIFY(!tolerancia->isEnabled());
        QVERIFY(tolerancia->value().isZero());
        QCOMPARE(tolerancia->text(), QString());

        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        const db::Row stored = *row(*verifier, w->spec(), maxKey(*verifier, w->spec()));
        QCOMPARE(stored.toInt(u"BLOQUEAR_ACESSO"), 0);
        QCOMPARE(stored.toInt(u"BLOQUEAR_TOLERANCIA"), 0);
    }
};

QTEST_MAIN(TestCadastrosProdutos)
#include "test_cadastros_produtos.moc"
