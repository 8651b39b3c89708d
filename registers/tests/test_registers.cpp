// Os quatro cadastros simples: forma da janela, mensagens de obrigatório,
// placa repetida, lista de tipos, uso como diálogo, exclusão recusada pelo
// banco, nome fantasia, linhas de auditoria, UF, abertura pelo menu.
#include "core/untPrincipal.h"
#include "registers/RegisterWindows.h"
#include "registers/framework/RegisterDialog.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroEmpresas.h"
#include "registers/untCadastroVeiculos.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const QString kPlacaRepetida = u"Placa já cadastrada para outro veículo! Tecle <ENTER>."_s;

qint64 insertVehicle(db::Db& db, const QString& placa, const QVariant& tipo = db::null<int>())
{
    return db.insertReturning(u"INSERT INTO VEICULO (ID, PLACA, MARCA, TIPO_VEICULO_ID) VALUES (0, :P, 'FIAT', :T)"
                              " RETURNING ID"_s,
                              {{u"P"_s, placa}, {u"T"_s, tipo}});
}

qint64 tipo(db::Db& db, const QString& descricao)
{
    return db.selectOne(u"SELECT ID_TIPO FROM TIPOS_VEICULO WHERE DESCRICAO = :D"_s, {{u"D"_s, descricao}})
        ->toInt64(u"ID_TIPO");
}

}  // namespace

class TestRegisters : public QObject, RegisterSuite {
    Q_OBJECT

    std::unique_ptr<RegisterWindow> open(const QString& name) { return regtest::open(byName(name), f, picker); }
    static QLineEdit* edit(RegisterWindow& w, QStringView name) { return qobject_cast<QLineEdit*>(w.editor(name)); }
    static QComboBox* combo(RegisterWindow& w, QStringView name) { return qobject_cast<QComboBox*>(w.editor(name)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_registers"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init() { resetCase(); }

    // --- forma das janelas ---

    void windowShape_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("fields");   // objectName=legenda, na ordem de tabulação
        QTest::newRow("veiculos") << u"TfrmCadastroVeiculos"_s << u"Cadastro de Veículos"_s << u"Veículos"_s
                                  << QSize(850, 410) << u"Veículos"_s
                                  << QStringList{u"edtPlaca=Placa"_s, u"edtMarca=Marca"_s, u"edtModelo=Modelo"_s,
                                                 u"edtCor=Cor"_s, u"cmbbxTipo=Tipo de Veículo"_s,
                                                 u"edtObs=Observações"_s};
        QTest::newRow("tipos") << u"TfrmCadastroTipoVeiculos"_s << u"Cadastro de Tipos de Veículos"_s
                               << u"Tipos Veículos"_s << QSize(850, 350) << u"Tipos de Veículo"_s
                               << QStringList{u"edtNome=Descrição"_s};
        QTest::newRow("empresas") << u"TfrmCadastroEmpresas"_s << u"Cadastro de Empresas"_s << u"Empresa"_s
                                  << QSize(925, 466) << u"Empresas"_s
                                  << QStringList{u"edtRazaoSocial=Razão Social"_s, u"edtCNPJ=CNPJ"_s,
                                                 u"edtNomeFantasia=Nome Fantasia"_s, u"edtCEI=CEI"_s,
                                                 u"edtTelefone=Telefone"_s, u"edtEndereco=Rua"_s, u"edtNumero=Nº"_s,
                                                 u"edtComplemento=Complemento"_s, u"edtBairro=Bairro"_s,
                                                 u"edtCidade=Cidade"_s, u"edtUF=UF"_s, u"edtCep=CEP"_s,
                                                 u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s};
        QTest::newRow("classificacoes") << u"TfrmCadastroClassificacoes"_s
                                        << u"Cadastro de Classificação de Pessoas"_s << u"Classificação"_s
                                        << QSize(850, 350) << u"Classificações"_s
                                        << QStringList{u"edtNome=Descrição"_s};
    }
    void windowShape()
    {
        QFETCH(QString, caption);
        QFETCH(QString, page);
        QFETCH(QSize, size);
        QFETCH(QString, search);
        QFETCH(QStringList, fields);
        auto w = open(current());
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        QCOMPARE(child<QTabWidget>(*w, u"pgctrlCadastro")->tabText(0), page);

        QStringList shown;
        for (const auto& e : w->editors())
            shown << e->widget()->objectName() + u'=' + (e->label() ? e->label()->text() : QString());
        QCOMPARE(shown, fields);

        // Barra de botões, da esquerda para a direita.
        QStringList buttons;
        QList<QPushButton*> all = child<QWidget>(*w, u"pnlBotoes")->findChildren<QPushButton*>();
        std::sort(all.begin(), all.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* b : all)
            buttons << b->objectName() + u'=' + b->text();
        QCOMPARE(buttons, (QStringList{u"btbtnSalvar=Salvar"_s, u"btbtnLimpar=Limpar"_s, u"btbtnExcluir=Excluir"_s,
                                       u"btbtnAnterior=Anterior"_s, u"btbtnProximo=Próximo"_s,
                                       u"btbtnPesquisar=Pesquisar"_s, u"btbtnSair=Sair"_s}));

        w->btbtnPesquisar->click();
        QCOMPARE(picker.captions, QStringList{search});
    }

    // Obrigatório vazio: a mensagem do cadastro, nada gravado, foco onde estava.
    void requiredField_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("message");
        QTest::newRow("veiculos") << u"TfrmCadastroVeiculos"_s << u"Informe a Placa corretamente."_s;
        QTest::newRow("tipos") << u"TfrmCadastroTipoVeiculos"_s << u"Informe a Descrição corretamente."_s;
        QTest::newRow("empresas") << u"TfrmCadastroEmpresas"_s << u"Informe a Razão Social."_s;
        QTest::newRow("classificacoes") << u"TfrmCadastroClassificacoes"_s << u"Informe a Descrição corretamente."_s;
    }
    void requiredField()
    {
        QFETCH(QString, message);
        auto w = open(current());
        fill(*w, 1);
        edit(*w, w->spec().keyEditName())->clear();
        QWidget* last = w->editors().back()->widget();
        last->setFocus();
        const int before = count(*verifier, w->spec());
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{message});
        QCOMPARE(count(*verifier, w->spec()), before);
        QCOMPARE(QApplication::focusWidget(), last);

        // Brancos contam como conteúdo.
        f.dialogs().clear();
        edit(*w, w->spec().keyEditName())->setText(u"  "_s);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(count(*verifier, w->spec()), before + 1);
    }

    // --- veículos ---

    void plateOfAnotherVehicle()
    {
        insertVehicle(f.db(), u"ABC1234"_s);
        auto w = open(u"TfrmCadastroVeiculos"_s);
        QLineEdit* placa = edit(*w, u"edtPlaca");
        QCOMPARE(QApplication::focusWidget(), placa);
        QTest::keyClicks(placa, u"abc1234"_s);
        QCOMPARE(placa->text(), u"ABC1234"_s);
        // Perder o foco para uma caixa de mensagem ou uma lista aberta não é sair do campo.
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(placa, &out);
        }
        QCOMPARE(f.dialogs().texts(), QStringList());
        QTest::keyClick(placa, Qt::Key_Tab);
        QCOMPARE(f.dialogs().texts(), QStringList{kPlacaRepetida});
        QCOMPARE(placa->text(), QString());
        QCOMPARE(QApplication::focusWidget(), placa);

        // Salvar com o foco na placa repetida: a verificação da saída, e só ela.
        f.dialogs().clear();
        QTest::keyClicks(placa, u"ABC1234"_s);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{kPlacaRepetida});
        QCOMPARE(count(*verifier, w->spec()), 1);
    }

    void plateCheckSkips_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("showOwner");   // o próprio veículo mostrado
        QTest::newRow("a propria placa") << u"ABC1234"_s << true;
        QTest::newRow("em branco") << u"   "_s << false;
        QTest::newRow("outra placa") << u"XYZ9876"_s << false;
    }
    void plateCheckSkips()
    {
        QFETCH(QString, typed);
        QFETCH(bool, showOwner);
        const qint64 owner = insertVehicle(f.db(), u"ABC1234"_s);
        auto w = open(u"TfrmCadastroVeiculos"_s);
        if (showOwner)
            showKey(*w, picker, owner);
        QLineEdit* placa = edit(*w, u"edtPlaca");
        placa->setFocus();
        placa->selectAll();
        QTest::keyClicks(placa, typed);
        QTest::keyClick(placa, Qt::Key_Tab);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(placa->text(), typed);
        QCOMPARE(QApplication::focusWidget(), w->editor(u"edtMarca"));
    }

    // A lista de tipos: recarregada pela limpeza (primeiro por descrição), o
    // tipo escolhido gravado; sem escolha grava de volta o valor lido; sem tipo, NULL.
    void vehicleTypeLookup()
    {
        auto w = open(u"TfrmCadastroVeiculos"_s);
        QComboBox* tipos = combo(*w, u"cmbbxTipo");
        QCOMPARE(tipos->currentText(), u"CARRO"_s);
        verifier->exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'BICICLETA')"_s);
        w->btbtnLimpar->click();
        QCOMPARE(tipos->count(), 3);
        QCOMPARE(tipos->currentText(), u"BICICLETA"_s);

        tipos->setCurrentIndex(tipos->findText(u"MOTO"_s));
        edit(*w, u"edtPlaca")->setText(u"MOT0001"_s);
        w->btbtnSalvar->click();
        const qint64 moto = maxKey(*verifier, w->spec());
        QCOMPARE(row(*verifier, w->spec(), moto)->toInt64(u"TIPO_VEICULO_ID"), tipo(f.db(), u"MOTO"_s));
        showKey(*w, picker, moto);
        QCOMPARE(tipos->currentText(), u"MOTO"_s);

        // Tipo que a lista não tem: caixa sem escolha, valor lido gravado de volta.
        const qint64 orfao = insertVehicle(f.db(), u"ORF0001"_s, 99999);
        showKey(*w, picker, orfao);
        QCOMPARE(tipos->currentIndex(), -1);
        edit(*w, u"edtMarca")->setText(u"FORD"_s);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), orfao)->toInt(u"TIPO_VEICULO_ID"), 99999);
        QCOMPARE(row(*verifier, w->spec(), orfao)->text(u"MARCA"), u"FORD"_s);

        // Nenhum tipo cadastrado: NULL, não 0.
        f.db().exec(u"DELETE FROM TIPOS_VEICULO"_s);
        w->btbtnLimpar->click();
        QCOMPARE(tipos->count(), 0);
        edit(*w, u"edtPlaca")->setText(u"SEM0001"_s);
        w->btbtnSalvar->click();
        QVERIFY(row(*verifier, w->spec(), maxKey(*verifier, w->spec()))->isNull(u"TIPO_VEICULO_ID"));
    }

    // Retorno: a chave do último veículo incluído; uma alteração não o muda.
    void vehicleRetorno()
    {
        auto w = open(u"TfrmCadastroVeiculos"_s);
        auto* veiculos = static_cast<TfrmCadastroVeiculos*>(w.get());
        QCOMPARE(veiculos->Retorno, QString());
        const qint64 first = insertThrough(*w, f, 1);
        QCOMPARE(veiculos->Retorno, QString::number(first));
        const qint64 second = insertThrough(*w, f, 2);
        QCOMPARE(veiculos->Retorno, QString::number(second));
        showKey(*w, picker, first);
        edit(*w, u"edtCor")->setText(u"AZUL"_s);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), first)->text(u"COR"), u"AZUL"_s);
        QCOMPARE(veiculos->Retorno, QString::number(second));
    }

    // Como diálogo do cadastro de pessoas: sem navegação, pesquisa e exclusão;
    // incluído o veículo, o diálogo fecha com a chave em Retorno.
    void vehicleAsDialog()
    {
        auto* veiculos = new TfrmCadastroVeiculos(f.ctx(), 10);
        RegisterDialog dlg(veiculos);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.windowTitle(), u"Cadastro de Veículos"_s);
        for (QPushButton* b : {veiculos->btbtnAnterior, veiculos->btbtnProximo, veiculos->btbtnPesquisar,
                               veiculos->btbtnExcluir})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        QVERIFY(veiculos->btbtnSalvar->isVisible());
        QCOMPARE(QApplication::focusWidget(), veiculos->editor(u"edtPlaca"));

        edit(*veiculos, u"edtPlaca")->setText(u"DLG0001"_s);
        veiculos->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const qint64 key = maxKey(*verifier, veiculos->spec());
        QCOMPARE(veiculos->Retorno, QString::number(key));
        QCOMPARE(row(*verifier, veiculos->spec(), key)->text(u"PLACA"), u"DLG0001"_s);
    }

    // --- exclusão recusada pelo banco ---

    // Um tipo usado por outra tabela que o banco protege (chave estrangeira):
    // a mensagem, a linha fica e o formulário mostra a primeira linha.
    void deleteRefusedByDatabase()
    {
        f.db().execScript(u"CREATE TABLE TESTE_USA_TIPO (TIPO_ID INTEGER REFERENCES TIPOS_VEICULO (ID_TIPO))"_s);
        const auto dropTable = qScopeGuard([&] { f.db().execScript(u"DROP TABLE TESTE_USA_TIPO"_s); });
        const qint64 moto = tipo(f.db(), u"MOTO"_s);
        f.db().exec(u"INSERT INTO TESTE_USA_TIPO (TIPO_ID) VALUES (:T)"_s, {{u"T"_s, moto}});

        auto w = open(u"TfrmCadastroTipoVeiculos"_s);
        showKey(*w, picker, moto);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().texts(), (QStringList{u"Confirma a exclusão?"_s, u"Não foi possível excluir este registro."_s}));
        QVERIFY(row(*verifier, w->spec(), moto));
        QCOMPARE(w->key(), std::optional<qint64>(tipo(f.db(), u"CARRO"_s)));
        QCOMPARE(edit(*w, u"edtNome")->text(), u"CARRO"_s);
        w.reset();
        f.db().exec(u"DELETE FROM TESTE_USA_TIPO"_s);
    }

    // Linha em uso em outra tabela: a exclusão é recusada com a mensagem que
    // diz onde, a linha fica e o formulário mostra a primeira linha; sem o uso
    // a mesma exclusão passa.
    void deleteOfRowInUse_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("create");   // INSERT ... RETURNING da linha do cadastro
        QTest::addColumn<QString>("use");      // INSERT da linha que a usa (:ID = a chave)
        QTest::addColumn<QString>("where");    // tabela e coluna da linha que a usa
        QTest::addColumn<QString>("what");
        const QString classificacao = u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, 'AAA EM USO') RETURNING ID"_s;
        const QString tipo = u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'AAA EM USO') RETURNING ID_TIPO"_s;
        const QString veiculo = u"INSERT INTO VEICULO (ID, PLACA) VALUES (0, 'AAA0001') RETURNING ID"_s;
        const QString empresa = u"INSERT INTO EMPRESA (ID_EMPRESA, RAZAO_SOCIAL, FANTASIA) VALUES (0, 'AAA EM USO', 'AAA')"
                                " RETURNING ID_EMPRESA"_s;
        QTest::newRow("classificação por pessoa")
            << u"TfrmCadastroClassificacoes"_s << classificacao
            << u"INSERT INTO PESSOA (ID_PESSOA, NOME, ID_CLASSIFICACAO) VALUES (0, 'ANA', :ID)"_s
            << u"PESSOA.ID_CLASSIFICACAO"_s << u"pessoas"_s;
        QTest::newRow("tipo por veículo")
            << u"TfrmCadastroTipoVeiculos"_s << tipo
            << u"INSERT INTO VEICULO (ID, PLACA, TIPO_VEICULO_ID) VALUES (0, 'MOT0001', :ID)"_s
            << u"VEICULO.TIPO_VEICULO_ID"_s << u"veículos"_s;
        QTest::newRow("tipo por tarifa")
            << u"TfrmCadastroTipoVeiculos"_s << tipo
            << u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID) VALUES (NULL, :ID)"_s
            << u"TABELA_PRECO_VEICULO.TIPO_VEICULO_ID"_s << u"tarifas"_s;
        QTest::newRow("tipo por equipamento")
            << u"TfrmCadastroTipoVeiculos"_s << tipo
            << u"INSERT INTO EQUIPAMENTO (ID_EQUIPAMENTO, NOME_EQUIPAMENTO, TIPO_VEICULO_ID, CRIACAO_USU_ID,"
               " CRIACAO_DATA) VALUES (0, 'CATRACA', :ID, 1, '2026-01-02 08:00:00')"_s
            << u"EQUIPAMENTO.TIPO_VEICULO_ID"_s << u"equipamentos"_s;
        QTest::newRow("tipo por ticket")
            << u"TfrmCadastroTipoVeiculos"_s << tipo
            << u"INSERT INTO TICKETS (ID, ESTADO, TIPO_VEICULO_ID) VALUES (0, 0, :ID)"_s
            << u"TICKETS.TIPO_VEICULO_ID"_s << u"tickets"_s;
        QTest::newRow("veículo por pessoa")
            << u"TfrmCadastroVeiculos"_s << veiculo
            << u"INSERT INTO PESSOA_VEICULO (PESSOA_ID, VEICULO_ID)"
               " SELECT MIN(ID_PESSOA), :ID FROM PESSOA"_s
            << u"PESSOA_VEICULO.VEICULO_ID"_s << u"pessoas"_s;
        QTest::newRow("veículo por ticket")
            << u"TfrmCadastroVeiculos"_s << veiculo
            << u"INSERT INTO TICKETS (ID, ESTADO, VEICULO_ID) VALUES (0, 0, :ID)"_s
            << u"TICKETS.VEICULO_ID"_s << u"tickets"_s;
        QTest::newRow("empresa por grupo")
            << u"TfrmCadastroEmpresas"_s << empresa
            << u"INSERT INTO GRUPO_USUARIO (ID_GRUPO_USUARIO, NOME_GRUPO_USUARIO, ID_EMPRESA) VALUES (0, 'EM USO', :ID)"_s
            << u"GRUPO_USUARIO.ID_EMPRESA"_s << u"grupos de usuários"_s;
    }
    void deleteOfRowInUse()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, create);
        QFETCH(QString, use);
        QFETCH(QString, where);
        QFETCH(QString, what);
        const qint64 pessoa = f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME) VALUES (0, 'DONO') RETURNING ID_PESSOA"_s);
        const qint64 key = f.db().insertReturning(create);
        f.db().exec(use, {{u"ID"_s, key}});
        const QString table = where.section(u'.', 0, 0);
        const QString column = where.section(u'.', 1, 1);
        const auto cleanup = qScopeGuard([&] {
            f.db().exec(u"DELETE FROM "_s + table + u" WHERE "_s + column + u" = :ID"_s, {{u"ID"_s, key}});
            f.db().exec(u"DELETE FROM PESSOA WHERE ID_PESSOA = :P"_s, {{u"P"_s, pessoa}});
        });

        auto w = open(cadastro);
        showKey(*w, picker, key);
        QCOMPARE(w->key(), std::optional<qint64>(key));
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().texts(),
                 (QStringList{u"Confirma a exclusão?"_s,
                              u"Não foi possível excluir este registro: ele está em uso em "_s + what + u'.'}));
        QVERIFY(row(*verifier, w->spec(), key));
        QCOMPARE(w->key(), std::optional<qint64>(browseKeys(*verifier, *w).value(0)));   // a primeira linha

        f.db().exec(u"DELETE FROM "_s + table + u" WHERE "_s + column + u" = :ID"_s, {{u"ID"_s, key}});
        showKey(*w, picker, key);
        f.dialogs().clear();
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Confirma a exclusão?"_s});
        QVERIFY(!row(*verifier, w->spec(), key));
    }

    // --- empresas ---

    // Nome fantasia em branco recebe a razão social antes dos direitos (a caixa
    // fica com a cópia mesmo quando a gravação é recusada).
    void companyTradeName_data()
    {
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vazio") << QString() << true << u"POSTO ALFA LTDA"_s;
        QTest::newRow("brancos") << u"   "_s << true << u"POSTO ALFA LTDA"_s;
        QTest::newRow("preenchido") << u"ALFA"_s << true << u"ALFA"_s;
        QTest::newRow("sem direito") << QString() << false << u"POSTO ALFA LTDA"_s;
    }
    void companyTradeName()
    {
        QFETCH(QString, fantasia);
        QFETCH(bool, allowed);
        QFETCH(QString, expected);
        auto w = open(u"TfrmCadastroEmpresas"_s);
        if (!allowed)
            loginRestricted(f, 2, u"SNSS"_s);
        const int before = count(*verifier, w->spec());
        edit(*w, u"edtRazaoSocial")->setText(u"POSTO ALFA LTDA"_s);
        edit(*w, u"edtNomeFantasia")->setText(fantasia);
        w->btbtnSalvar->click();
        if (allowed) {
            QCOMPARE(count(*verifier, w->spec()), before + 1);
            QCOMPARE(row(*verifier, w->spec(), maxKey(*verifier, w->spec()))->text(u"FANTASIA"), expected);
        } else {
            QCOMPARE(count(*verifier, w->spec()), before);
            QCOMPARE(edit(*w, u"edtNomeFantasia")->text(), expected);
        }
    }

    void companyAuditLines()
    {
        auto w = open(u"TfrmCadastroEmpresas"_s);
        edit(*w, u"edtRazaoSocial")->setText(u"POSTO BETA"_s);
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        showKey(*w, picker, key);
        const QString admin = f.database().adminName();
        QCOMPARE(edit(*w, u"edtIncluidoPor")->text(), admin + u" - 15/03/2026 10:00:00"_s);
        QCOMPARE(edit(*w, u"edtAlteradoPor")->text(), u" - "_s);
        QVERIFY(edit(*w, u"edtIncluidoPor")->isReadOnly());

        f.clock().advanceSecs(90 * 60);
        w->btbtnSalvar->click();
        showKey(*w, picker, key);
        QCOMPARE(edit(*w, u"edtAlteradoPor")->text(), admin + u" - 15/03/2026 11:30:00"_s);
        w->btbtnLimpar->click();
        QCOMPARE(edit(*w, u"edtIncluidoPor")->text(), QString());
        QCOMPARE(edit(*w, u"edtAlteradoPor")->text(), QString());
    }

    // UF: escolhida numa lista das 27 (vazia na limpeza), na tabulação depois
    // da cidade; um valor guardado fora da lista é mostrado e gravado de volta.
    void companyUf()
    {
        auto w = open(u"TfrmCadastroEmpresas"_s);
        QComboBox* uf = combo(*w, u"edtUF");
        QVERIFY(uf);
        QCOMPARE(uf->count(), 28);
        QCOMPARE(uf->currentText(), QString());
        QStringList siglas;
        for (int i = 1; i < uf->count(); ++i)
            siglas << uf->itemText(i);
        siglas.removeDuplicates();
        QCOMPARE(siglas.size(), 27);
        QVERIFY(siglas.contains(u"SP"_s) && siglas.contains(u"DF"_s) && siglas.contains(u"TO"_s));

        const qint64 seeded = f.db().selectOne(u"SELECT MIN(ID_EMPRESA) AS K FROM EMPRESA"_s)->toInt64(u"K");
        showKey(*w, picker, seeded);
        QCOMPARE(uf->currentText(), u"SP"_s);
        edit(*w, u"edtCidade")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), uf);
        uf->setCurrentIndex(uf->findText(u"MG"_s));
        edit(*w, u"edtCidade")->setText(u"UBERABA"_s);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        db::Row saved = *row(*verifier, w->spec(), seeded);
        QCOMPARE(saved.text(u"UF"), u"MG"_s);
        QCOMPARE(saved.text(u"CIDADE"), u"UBERABA"_s);
        QCOMPARE(uf->currentText(), QString());   // limpou

        verifier->exec(u"UPDATE EMPRESA SET UF = 'mg' WHERE ID_EMPRESA = :K"_s, {{u"K"_s, seeded}});
        showKey(*w, picker, seeded);
        QCOMPARE(uf->currentText(), u"mg"_s);
        w->btbtnSalvar->click();
        saved = *row(*verifier, w->spec(), seeded);
        QCOMPARE(saved.text(u"UF"), u"mg"_s);
        QCOMPARE(uf->count(), 28);   // o valor de fora sai da lista na limpeza
    }

    // --- classificações ---

    // Incluída, escolhida com Próximo, alterada e gravada: a mesma linha.
    void classificationSavedTwiceIsOneRow()
    {
        f.db().exec(u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, 'AVULSO')"_s);
        auto w = open(u"TfrmCadastroClassificacoes"_s);
        edit(*w, u"edtNome")->setText(u"MENSALISTA"_s);
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        w->btbtnProximo->click();
        QCOMPARE(w->key(), std::optional<qint64>(key));
        edit(*w, u"edtNome")->setText(u"MENSALISTA VIP"_s);
        w->btbtnSalvar->click();
        QCOMPARE(count(*verifier, w->spec()), 2);
        QCOMPARE(row(*verifier, w->spec(), key)->text(u"DESCRICAO"), u"MENSALISTA VIP"_s);
    }

    // --- pelo menu ---

    // Aberta pela janela principal: em 0,0 com o tamanho do cadastro e o módulo
    // do menu; aberta de novo, a mesma; Sair fecha; reaberta, uma janela nova.
    void openedFromMainWindow()
    {
        WindowFactories factories;
        registerRegisterWindows(factories);
        for (const RegisterCase& c : cases())
            QVERIFY(factories.contains(c.name));
        TfrmPrincipal principal(f.ctx(), factories, [](TfrmPrincipal&) { return true; });
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));

        QPointer<QWidget> first = principal.CriarJanela(u"TfrmCadastroVeiculos"_s, 10);
        auto* veiculos = qobject_cast<RegisterWindow*>(first.data());
        QVERIFY(veiculos);
        QCOMPARE(veiculos->modulo(), 10);
        QMdiSubWindow* sub = principal.janelaAberta(u"TfrmCadastroVeiculos"_s);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(sub->size(), QSize(850, 410));

        // Enter anda dentro da sub-janela.
        veiculos->editor(u"edtPlaca")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), veiculos->editor(u"edtMarca"));

        // Ir para outra sub-janela não é sair do campo: a placa repetida fica.
        insertVehicle(f.db(), u"ABC1234"_s);
        auto* placa = edit(*veiculos, u"edtPlaca");
        placa->setFocus();
        QTest::keyClicks(placa, u"ABC1234"_s);
        auto* classificacoes =
            qobject_cast<RegisterWindow*>(principal.CriarJanela(u"TfrmCadastroClassificacoes"_s, 3));
        QVERIFY(classificacoes);
        classificacoes->editor(u"edtNome")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), classificacoes->editor(u"edtNome"));
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(placa->text(), u"ABC1234"_s);
        QCOMPARE(principal.CriarJanela(u"TfrmCadastroVeiculos"_s, 10), first.data());

        veiculos->btbtnSair->click();
        QTRY_VERIFY(first.isNull());
        QVERIFY(!principal.janelaAberta(u"TfrmCadastroVeiculos"_s));
        f.dados().ModuloAtualAberto = 3;
        auto* again = qobject_cast<RegisterWindow*>(principal.CriarJanela(u"TfrmCadastroVeiculos"_s, 10));
        QVERIFY(again);
        QCOMPARE(again->modulo(), 10);
    }

private:
    QString current()
    {
        QFETCH(QString, cadastro);
        return cadastro;
    }
};

QTEST_MAIN(TestRegisters)
#include "test_registers.moc"
