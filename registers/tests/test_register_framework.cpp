// O molde dos cadastros sobre cada cadastro: colunas exatas do INSERT e do
// UPDATE, largura de cada caixa contra a coluna, ida e volta no banco
// (incluir, mostrar, alterar, excluir), direitos recusados, alteração de uma
// linha excluída por outra estação, filhos na mesma transação, abertura e
// navegação, Enter como Tab.
#include "registers/tests/RegisterCases.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const QString kRecusaIncluir = u"Seu usuário não tem permissão para Incluir!"_s;

// Cadastro de classificações cujos "filhos" são tipos de veículo gravados na
// mesma transação; com `failChild` o filho não cabe na coluna.
class WithChildren : public RegisterWindow {
public:
    WithChildren(AppContext& ctx, const reg::RegisterSpec& spec) : RegisterWindow(ctx, spec, spec.module) {}
    bool failChild = false;
    qint64 childParent = 0;

protected:
    void writeChildren(db::Transaction& tx, qint64 key, bool) override
    {
        childParent = key;
        tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D)"_s,
                {{u"D"_s, failChild ? QString(60, u'X') : u"FILHO %1"_s.arg(key)}});
    }
};

}  // namespace

class TestRegisterFramework : public QObject, RegisterSuite {
    Q_OBJECT

    const RegisterCase& current()
    {
        QFETCH(QString, cadastro);
        return byName(cadastro);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_register_framework"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init() { resetCase(); }

    // --- SQL montado ---

    void columnSets_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("insertSql");
        QTest::addColumn<QString>("updateSql");
        QTest::addColumn<QString>("deleteSql");
        QTest::newRow("veiculos")
            << u"TfrmCadastroVeiculos"_s
            << u"INSERT INTO VEICULO (ID, PLACA, MARCA, MODELO, COR, TIPO_VEICULO_ID, OBS, CRIACAO_USU_ID, CRIACAO_DATA)"
               " VALUES (0, :PLACA, :MARCA, :MODELO, :COR, :TIPO_VEICULO_ID, :OBS, :CRIACAO_USU_ID, :CRIACAO_DATA)"
               " RETURNING ID"_s
            << u"UPDATE VEICULO SET PLACA = :PLACA, MARCA = :MARCA, MODELO = :MODELO, COR = :COR,"
               " TIPO_VEICULO_ID = :TIPO_VEICULO_ID, OBS = :OBS, ALTERACAO_USU_ID = :ALTERACAO_USU_ID,"
               " ALTERACAO_DATA = :ALTERACAO_DATA WHERE ID = :ID"_s
            << u"DELETE FROM VEICULO WHERE ID = :ID"_s;
        QTest::newRow("tipos")
            << u"TfrmCadastroTipoVeiculos"_s
            << u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :DESCRICAO) RETURNING ID_TIPO"_s
            << u"UPDATE TIPOS_VEICULO SET DESCRICAO = :DESCRICAO WHERE ID_TIPO = :ID_TIPO"_s
            << u"DELETE FROM TIPOS_VEICULO WHERE ID_TIPO = :ID"_s;
        QTest::newRow("empresas")
            << u"TfrmCadastroEmpresas"_s
            << u"INSERT INTO EMPRESA (ID_EMPRESA, RAZAO_SOCIAL, CNPJ, FANTASIA, INSCRICAO, TELEFONE, ENDERECO, NUMERO,"
               " COMPLEMENTO, BAIRRO, CIDADE, UF, CEP, CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, :RAZAO_SOCIAL, :CNPJ,"
               " :FANTASIA, :INSCRICAO, :TELEFONE, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CIDADE, :UF, :CEP,"
               " :CRIACAO_USU_ID, :CRIACAO_DATA) RETURNING ID_EMPRESA"_s
            << u"UPDATE EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL, CNPJ = :CNPJ, FANTASIA = :FANTASIA,"
               " INSCRICAO = :INSCRICAO, TELEFONE = :TELEFONE, ENDERECO = :ENDERECO, NUMERO = :NUMERO,"
               " COMPLEMENTO = :COMPLEMENTO, BAIRRO = :BAIRRO, CIDADE = :CIDADE, UF = :UF, CEP = :CEP,"
               " ALTERACAO_USU_ID = :ALTERACAO_USU_ID, ALTERACAO_DATA = :ALTERACAO_DATA"
               " WHERE ID_EMPRESA = :ID_EMPRESA"_s
            << u"DELETE FROM EMPRESA WHERE ID_EMPRESA = :ID"_s;
        QTest::newRow("classificacoes")
            << u"TfrmCadastroClassificacoes"_s
            << u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, :DESCRICAO) RETURNING ID"_s
            << u"UPDATE CLASSIFICACAO_PESSOA SET DESCRICAO = :DESCRICAO WHERE ID = :ID"_s
            << u"DELETE FROM CLASSIFICACAO_PESSOA WHERE ID = :ID"_s;
    }
    void columnSets()
    {
        QFETCH(QString, insertSql);
        QFETCH(QString, updateSql);
        QFETCH(QString, deleteSql);
        const reg::RecordGateway gateway(current().spec());
        QCOMPARE(gateway.insertSql(), insertSql);
        QCOMPARE(gateway.updateSql(), updateSql);
        QCOMPARE(gateway.deleteSql(), deleteSql);
    }

    // Cada caixa de texto limitada à largura da sua coluna (em caracteres).
    void maxLengthsMatchSchema_data() { addRows(true); }
    void maxLengthsMatchSchema()
    {
        const RegisterCase& c = current();
        auto w = c.make(f.ctx(), c.spec().module);
        int checked = 0;
        for (const auto& e : w->editors()) {
            const auto* text = std::get_if<reg::Text>(&e->field().kind);
            if (!text || e->field().column.isEmpty())
                continue;
            const auto width = f.db().selectOne(
                u"SELECT F.RDB$CHARACTER_LENGTH AS N FROM RDB$RELATION_FIELDS RF"
                " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                " WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"_s,
                {{u"T"_s, c.spec().table}, {u"C"_s, e->field().column}});
            QVERIFY2(width, qPrintable(e->field().column + u" não existe em "_s + c.spec().table));
            QCOMPARE(text->maxLen, width->toInt(u"N"));
            QCOMPARE(qobject_cast<QLineEdit*>(e->widget())->maxLength(), text->maxLen);
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // --- ida e volta no banco ---

    void roundTrip_data() { addRows(true); }
    void roundTrip()
    {
        const RegisterCase& c = current();
        const reg::RegisterSpec& spec = c.spec();
        auto w = open(c, f, picker);
        const int before = count(*verifier, spec);
        const int admin = f.dados().pCodUsuario.toInt();

        // incluir
        QVariantMap expected = fill(*w, 1);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(count(*verifier, spec), before + 1);
        const qint64 key = maxKey(*verifier, spec);
        auto stored = row(*verifier, spec, key);
        QVERIFY(stored);
        QCOMPARE(mismatch(*stored, expected), QString());
        if (spec.audit) {
            QCOMPARE(stored->toInt(u"CRIACAO_USU_ID"), admin);
            QCOMPARE(stored->value(u"CRIACAO_DATA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s),
                     u"15/03/2026 10:00:00"_s);
            QVERIFY(stored->isNull(u"ALTERACAO_USU_ID"));
            QVERIFY(stored->isNull(u"ALTERACAO_DATA"));
        }
        QVERIFY(!w->key());   // recarregou e limpou: registro novo de novo

        // mostrar
        showKey(*w, picker, key);
        QCOMPARE(w->key(), std::optional<qint64>(key));
        QCOMPARE(mismatch(*w, expected), QString());

        // alterar
        f.clock().advanceSecs(3600);
        expected = fill(*w, 2);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(count(*verifier, spec), before + 1);
        stored = row(*verifier, spec, key);
        QCOMPARE(mismatch(*stored, expected), QString());
        if (spec.audit) {
            QCOMPARE(stored->toInt(u"CRIACAO_USU_ID"), admin);
            QCOMPARE(stored->toInt(u"ALTERACAO_USU_ID"), admin);
            QCOMPARE(stored->value(u"ALTERACAO_DATA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s),
                     u"15/03/2026 11:00:00"_s);
        }

        // excluir
        showKey(*w, picker, key);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].text, u"Confirma a exclusão?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"QuilvexSoftware"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QVERIFY(!row(*verifier, spec, key));
        QCOMPARE(count(*verifier, spec), before);
    }

    // --- direitos ---

    void rightsRefusalWritesNothing_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("operation");
        for (const RegisterCase& c : cases())
            for (const QString& op : {u"Incluir"_s, u"Alterar"_s, u"Excluir"_s})
                QTest::newRow(qPrintable(c.name + u' ' + op)) << c.name << op;
    }
    void rightsRefusalWritesNothing()
    {
        QFETCH(QString, operation);
        const RegisterCase& c = current();
        const reg::RegisterSpec& spec = c.spec();
        auto w = open(c, f, picker);
        const qint64 key = insertThrough(*w, f, 1);
        const db::Row original = *row(*verifier, spec, key);
        const int before = count(*verifier, spec);

        // Tudo liberado menos a operação.
        const QString flags = operation == u"Incluir" ? u"SNSS"_s : operation == u"Alterar" ? u"SSNS"_s : u"SSSN"_s;
        loginRestricted(f, w->modulo(), flags);
        f.dialogs().clear();
        if (operation != u"Incluir")
            showKey(*w, picker, key);
        const QVariantMap typed = fill(*w, 3);
        if (operation == u"Excluir") {
            f.dialogs().confirmAnswers = {true};
            w->btbtnExcluir->click();
        } else {
            w->btbtnSalvar->click();
        }
        QCOMPARE(f.dialogs().lastText(), u"Seu usuário não tem permissão para "_s + operation + u'!');
        QCOMPARE(count(*verifier, spec), before);
        QCOMPARE(row(*verifier, spec, key)->values(), original.values());
        // O formulário fica como estava.
        QCOMPARE(mismatch(*w, typed), QString());
        QCOMPARE(w->key().has_value(), operation != u"Incluir");
    }

    // --- linha excluída por outra estação ---

    void updateOfRowDeletedElsewhere_data() { addRows(); }
    void updateOfRowDeletedElsewhere()
    {
        const RegisterCase& c = current();
        const reg::RegisterSpec& spec = c.spec();
        auto w = open(c, f, picker);
        const qint64 key = insertThrough(*w, f, 1);
        showKey(*w, picker, key);
        verifier->exec(u"DELETE FROM "_s + spec.table + u" WHERE "_s + spec.key + u" = :ID"_s, {{u"ID"_s, key}});
        const int before = count(*verifier, spec);
        f.dialogs().clear();

        const QVariantMap typed = fill(*w, 2);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(),
                 QStringList{u"Registro não encontrado! Ele pode ter sido excluído por outra estação. Tecle <ENTER>."_s});
        QCOMPARE(count(*verifier, spec), before);   // nada inserido no lugar
        QCOMPARE(w->key(), std::optional<qint64>(key));
        QCOMPARE(mismatch(*w, typed), QString());
    }

    // --- uma transação para a linha e os filhos ---

    void childFailureRollsBackParent()
    {
        const reg::RegisterSpec& spec = byName(u"TfrmCadastroClassificacoes"_s).spec();
        WithChildren w(f.ctx(), spec);
        w.setSearchPicker(&picker);
        w.show();
        auto* edit = qobject_cast<QLineEdit*>(w.editor(u"edtNome"));
        const int tipos = verifier->selectOne(u"SELECT COUNT(*) AS N FROM TIPOS_VEICULO"_s)->toInt(u"N");

        // Inclusão com o filho recusado: nem a linha fica.
        edit->setText(u"PAI"_s);
        w.failChild = true;
        w.btbtnSalvar->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].call, u"error"_s);
        QCOMPARE(count(*verifier, spec), 0);
        QVERIFY(!w.key());
        QCOMPARE(edit->text(), u"PAI"_s);

        // A mesma gravação com o filho aceito: linha e filho, sob a chave nova.
        w.failChild = false;
        w.btbtnSalvar->click();
        QCOMPARE(count(*verifier, spec), 1);
        const qint64 key = maxKey(*verifier, spec);
        QCOMPARE(w.childParent, key);
        QVERIFY(verifier->selectOne(u"SELECT 1 AS X FROM TIPOS_VEICULO WHERE DESCRICAO = :D"_s,
                                    {{u"D"_s, u"FILHO %1"_s.arg(key)}}));

        // Alteração com o filho recusado: a linha volta ao que era.
        showKey(w, picker, key);
        edit->setText(u"ALTERADO"_s);
        w.failChild = true;
        f.dialogs().clear();
        w.btbtnSalvar->click();
        QCOMPARE(f.dialogs().records.value(0).call, u"error"_s);
        QCOMPARE(row(*verifier, spec, key)->text(u"DESCRICAO"), u"PAI"_s);
        QCOMPARE(w.key(), std::optional<qint64>(key));
        QCOMPARE(edit->text(), u"ALTERADO"_s);
        QCOMPARE(verifier->selectOne(u"SELECT COUNT(*) AS N FROM TIPOS_VEICULO"_s)->toInt(u"N"), tipos + 1);
    }

    // Lista de filhos regravada inteira (apaga os do pai, insere um por item)
    // dentro da transação: uma falha no meio devolve a lista antiga.
    void replaceChildrenRewritesTheList()
    {
        const auto pessoa = [&](const QString& nome) {
            return f.db().insertReturning(u"INSERT INTO PESSOA (ID_PESSOA, NOME) VALUES (0, :N) RETURNING ID_PESSOA"_s,
                                          {{u"N"_s, nome}});
        };
        const auto links = [&](qint64 p) {
            QList<int> out;
            for (const db::Row& r : verifier->select(
                     u"SELECT VEICULO_ID FROM PESSOA_VEICULO WHERE PESSOA_ID = :P ORDER BY VEICULO_ID"_s, {{u"P"_s, p}}))
                out << r.toInt(u"VEICULO_ID");
            return out;
        };
        const auto replace = [&](qint64 p, QList<int> veiculos, const QString& column = u"VEICULO_ID"_s) {
            std::vector<db::Binds> rows;
            for (int v : veiculos)
                rows.push_back({{rows.empty() ? u"VEICULO_ID"_s : column, v}});
            f.db().action([&](db::Transaction& tx) { reg::replaceChildren(tx, u"PESSOA_VEICULO"_s, u"PESSOA_ID"_s, p, rows); });
        };
        const qint64 ana = pessoa(u"ANA"_s);
        const qint64 bia = pessoa(u"BIA"_s);
        replace(ana, {5, 7});
        replace(bia, {8});
        QCOMPARE(links(ana), (QList<int>{5, 7}));
        replace(ana, {9});
        QCOMPARE(links(ana), QList<int>{9});
        QVERIFY_THROWS_EXCEPTION(db::Error, replace(ana, {3, 4}, u"COLUNA_INEXISTENTE"_s));   // a segunda falha
        QCOMPARE(links(ana), QList<int>{9});
        replace(ana, {});
        QCOMPARE(links(ana), QList<int>());
        QCOMPARE(links(bia), QList<int>{8});
    }

    // Pesquisa: fechada sem escolha nada muda; uma linha que outra estação
    // gravou depois da carga da navegação também é mostrada.
    void searchChoice()
    {
        const RegisterCase& c = byName(u"TfrmCadastroClassificacoes"_s);
        auto w = open(c, f, picker);
        auto* edit = qobject_cast<QLineEdit*>(w->editor(u"edtNome"));
        edit->setText(u"DIGITADO"_s);
        w->btbtnPesquisar->click();
        QCOMPARE(edit->text(), u"DIGITADO"_s);
        QVERIFY(!w->key());

        const qint64 other = verifier->insertReturning(
            u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, 'DE OUTRA ESTACAO') RETURNING ID"_s);
        showKey(*w, picker, other);
        QCOMPARE(w->key(), std::optional<qint64>(other));
        QCOMPARE(edit->text(), u"DE OUTRA ESTACAO"_s);
        QCOMPARE(picker.captions, (QStringList{u"Classificações"_s, u"Classificações"_s}));
    }

    // --- abertura, navegação, exclusão sem efeito ---

    // Abre vazio com o foco na caixa da chave e a navegação na primeira linha:
    // Próximo mostra a segunda; Anterior volta; nas pontas nada muda.
    void openingAndBrowsing_data() { addRows(true); }
    void openingAndBrowsing()
    {
        const RegisterCase& c = current();
        {
            auto seed = open(c, f, picker);
            insertThrough(*seed, f, 1);
            insertThrough(*seed, f, 2);
        }
        auto w = open(c, f, picker);
        const QList<qint64> keys = browseKeys(f.db(), *w);
        QVERIFY(keys.size() >= 2);
        QVERIFY(!w->key());
        QCOMPARE(QApplication::focusWidget(), w->editor(c.spec().keyEditName()));
        for (const auto& e : w->editors())
            if (std::holds_alternative<reg::Text>(e->field().kind) || std::holds_alternative<reg::Audit>(e->field().kind))
                QVERIFY2(qobject_cast<QLineEdit*>(e->widget())->text().isEmpty(), qPrintable(e->field().name));

        w->btbtnProximo->click();
        QCOMPARE(w->key(), std::optional<qint64>(keys[1]));
        w->btbtnAnterior->click();
        QCOMPARE(w->key(), std::optional<qint64>(keys[0]));
        w->btbtnAnterior->click();
        QCOMPARE(w->key(), std::optional<qint64>(keys[0]));
        for (int i = 0; i < keys.size() + 1; ++i)
            w->btbtnProximo->click();
        QCOMPARE(w->key(), std::optional<qint64>(keys.last()));
        QCOMPARE(f.dialogs().texts(), QStringList());
    }

    // Anterior e Próximo leem só a linha vizinha: placas repetidas (a chave
    // desempata) e sem placa (antes de todas) na ordem certa, de ponta a ponta,
    // uma linha lida por clique.
    void browsingReadsOneNeighbour()
    {
        const RegisterCase& c = byName(u"TfrmCadastroVeiculos"_s);
        QList<std::pair<QString, qint64>> rows;   // placa ("" = NULL), chave
        for (const QString& placa : {u"BBB"_s, QString(), u"AAA"_s, u"BBB"_s, QString(), u"CCC"_s, u"AAA"_s}) {
            const qint64 id = verifier->insertReturning(u"INSERT INTO VEICULO (ID, PLACA) VALUES (0, :P) RETURNING ID"_s,
                                                        {{u"P"_s, placa.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                                                 : QVariant(placa)}});
            rows.append({placa, id});
        }
        std::sort(rows.begin(), rows.end());   // "" antes das placas; a chave desempata
        QList<qint64> expected;
        for (const auto& r : rows)
            expected << r.second;

        auto w = open(c, f, picker);
        QCOMPARE(w->browseKey(), std::optional<qint64>(expected.first()));
        QVERIFY(!w->key());
        QList<qint64> forward{expected.first()};
        for (int i = 0; i < expected.size(); ++i) {
            const qint64 linhas = f.db().rowsRead();
            w->btbtnProximo->click();
            QVERIFY(f.db().rowsRead() - linhas <= 1);
            if (w->key() != forward.last())
                forward << *w->key();
        }
        QCOMPARE(forward, expected);
        QList<qint64> backward{*w->key()};
        for (int i = 0; i < expected.size(); ++i) {
            w->btbtnAnterior->click();
            if (w->key() != backward.first())
                backward.prepend(*w->key());
        }
        QCOMPARE(backward, expected);
        QCOMPARE(f.dialogs().texts(), QStringList());
    }

    // Excluir sem registro mostrado não pergunta nem consulta direitos;
    // respondido Não, nada muda.
    void excluirWithoutEffect()
    {
        const RegisterCase& c = byName(u"TfrmCadastroTipoVeiculos"_s);
        auto w = open(c, f, picker);
        int statements = f.db().statementCount();
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().records.size(), 0);
        QCOMPARE(f.db().statementCount(), statements);

        w->btbtnProximo->click();   // um tipo mostrado
        const qint64 key = *w->key();
        statements = f.db().statementCount();
        f.dialogs().confirmAnswers = {false};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.db().statementCount(), statements);
        QVERIFY(row(*verifier, c.spec(), key));
        QCOMPARE(w->key(), std::optional<qint64>(key));
    }

    // Excluída a última linha, a navegação fica vazia e o formulário é limpo:
    // Salvar então inclui, não altera a linha que sumiu.
    void deletingLastRowClearsForm()
    {
        const RegisterCase& c = byName(u"TfrmCadastroClassificacoes"_s);
        auto w = open(c, f, picker);
        const qint64 key = insertThrough(*w, f, 1);
        showKey(*w, picker, key);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QVERIFY(!w->browseKey());
        QVERIFY(!w->key());
        QCOMPARE(qobject_cast<QLineEdit*>(w->editor(u"edtNome"))->text(), QString());

        qobject_cast<QLineEdit*>(w->editor(u"edtNome"))->setText(u"NOVA"_s);
        w->btbtnSalvar->click();
        QCOMPARE(count(*verifier, c.spec()), 1);
        QCOMPARE(row(*verifier, c.spec(), maxKey(*verifier, c.spec()))->text(u"DESCRICAO"), u"NOVA"_s);
    }

    // Enter passa ao próximo controle na ordem de tabulação, como Tab.
    void enterMovesToNextControl_data() { addRows(true); }
    void enterMovesToNextControl()
    {
        const RegisterCase& c = current();
        auto w = open(c, f, picker);
        std::vector<QWidget*> order;
        for (const auto& e : w->editors())
            if (e->field().tabStop)
                order.push_back(e->widget());
        order.push_back(w->btbtnSalvar);
        order.push_back(w->btbtnLimpar);
        order.front()->setFocus();
        for (size_t i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     order[i]->objectName());
        }
        QCOMPARE(f.dialogs().texts(), QStringList());   // Enter no botão não grava nem limpa
    }
};

QTEST_MAIN(TestRegisterFramework)
#include "test_register_framework.moc"
