// Pessoas: mensagens dos obrigatórios e dos documentos exigidos pela
// configuração, crachá na forma gravada e único, veículos e serviços gravados
// na mesma transação que a pessoa.
#include "core/tests/UsuariosFixture.h"
#include "registers/tests/RegisterCases.h"
#include "registers/DateBox.h"
#include "registers/untCadastroPessoas.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <array>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const RegisterCase kPessoas{u"TfrmCadastroPessoas"_s, &TfrmCadastroPessoas::registerSpec,
                            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                return std::make_unique<TfrmCadastroPessoas>(ctx, modulo);
                            }};

qint64 pessoa(db::Db& db, const QString& nome, const QString& cracha)
{
    return db.insertReturning(u"INSERT INTO PESSOA (ID_PESSOA, NOME, CRACHA, ATIVO) VALUES (0, :N, :C, 1)"
                              " RETURNING ID_PESSOA"_s,
                              {{u"N"_s, nome}, {u"C"_s, cracha}});
}

qint64 veiculo(db::Db& db, const QString& placa)
{
    return db.insertReturning(u"INSERT INTO VEICULO (ID, PLACA, MARCA, MODELO) VALUES (0, :P, 'FIAT', 'UNO')"
                              " RETURNING ID"_s,
                              {{u"P"_s, placa}});
}

qint64 servico(db::Db& db, const QString& descricao)
{
    return db.insertReturning(u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO,"
                              " COBRAR_MULTA_JUROS, CRIACAO_USU_ID, CRIACAO_DATA)"
                              " VALUES (0, :D, 150, 1, 0, 0, 1, '2026-01-02 08:00:00') RETURNING ID"_s,
                              {{u"D"_s, descricao}});
}

int contagem(db::Db& db, const QString& sql)
{
    return db.select(sql).front().toInt(u"N");
}

}  // namespace

class TestCadastrosPessoas : public QObject, RegisterSuite {
    Q_OBJECT

    std::unique_ptr<TfrmCadastroPessoas> openPessoas()
    {
        auto w = regtest::open(kPessoas, f, picker);
        return std::unique_ptr<TfrmCadastroPessoas>(static_cast<TfrmCadastroPessoas*>(w.release()));
    }
    static QLineEdit* edit(RegisterWindow& w, QStringView name) { return qobject_cast<QLineEdit*>(w.editor(name)); }
    void validacaoDoc(const QVariant& valor)
    {
        f.db().exec(u"DELETE FROM CONFIGURACAO"_s);
        if (valor.isValid())
            f.db().exec(u"INSERT INTO CONFIGURACAO (ID_REGISTRO, VALIDACAO_DOC) VALUES (1, :V)"_s,
                        {{u"V"_s, valor}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_cadastros_pessoas"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        f.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM PESSOA_VEICULO"_s);
            tx.exec(u"DELETE FROM PESSOA_SERVICO"_s);
            tx.exec(u"DELETE FROM PESSOA"_s);
        });
        resetCase();
        f.db().exec(u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, 'MENSALISTA')"_s);
        validacaoDoc(QVariant());
        usuarios::direitos(f.db(), f.dados().pGrupoUsuario.toInt(), 1, u"SSSS"_s);
    }

    void crachaNormalizado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");   // vazio: não é número
        QTest::newRow("zeros à esquerda") << u"000123"_s << u"123"_s;
        QTest::newRow("só zeros") << u"0000"_s << u"0"_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
        QTest::newRow("sem zeros") << u"987"_s << u"987"_s;
        QTest::newRow("20 dígitos") << u"12345678901234567891"_s << u"12345678901234567891"_s;
        QTest::newRow("20 dígitos com zeros") << u"00045678901234567891"_s << u"45678901234567891"_s;
        QTest::newRow("brancos em volta") << u" 0042 "_s << u"42"_s;
        QTest::newRow("letras") << u"12A"_s << QString();
        QTest::newRow("separador") << u"1.000"_s << QString();
        QTest::newRow("sinal") << u"-5"_s << QString();
    }
    void crachaNormalizado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        const std::optional<QString> r = TfrmCadastroPessoas::NormalizaCracha(digitado);
        QCOMPARE(r.value_or(QString()), gravado);
    }

    // A saída da caixa reescreve o crachá; texto que não é número fica e dá erro.
    void crachaNaSaida()
    {
        auto w = openPessoas();
        QLineEdit* cracha = edit(*w, u"edtCracha1");
        cracha->setText(u"000123"_s);
        QVERIFY(w->edtCracha1Exit());
        QCOMPARE(cracha->text(), u"123"_s);
        f.dialogs().clear();
        cracha->setText(u"12x"_s);
        QVERIFY(!w->edtCracha1Exit());
        QCOMPARE(cracha->text(), u"12x"_s);
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.front().call, u"error"_s);
    }

    void crachaDuplicado()
    {
        pessoa(f.db(), u"FULANO"_s, u"123"_s);
        const qint64 outra = pessoa(f.db(), u"BELTRANO"_s, u"77"_s);
        auto w = openPessoas();
        QLineEdit* cracha = edit(*w, u"edtCracha1");
        cracha->setText(u"000123"_s);
        QVERIFY(!w->edtCracha1Exit());
        QCOMPARE(cracha->text(), QString());
        QCOMPARE(f.dialogs().texts(), QStringList{u"Crachá já cadastrado para outra pessoa! Tecle <ENTER>."_s});

        // O crachá da própria pessoa mostrada passa; o de outra não.
        showKey(*w, picker, outra);
        QCOMPARE(w->key(), std::optional<qint64>(outra));
        QCOMPARE(cracha->text(), u"77"_s);
        QVERIFY(w->edtCracha1Exit());
        cracha->setText(u"123"_s);
        QVERIFY(!w->edtCracha1Exit());
    }

    void obrigatorios_data()
    {
        QTest::addColumn<QVariant>("validacao");   // inválido: sem linha de configuração
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cracha");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("rg");
        QTest::addColumn<QString>("mensagem");     // vazia: grava
        QTest::addColumn<QString>("rotuloCpf");
        QTest::addColumn<QString>("rotuloRg");
        const QString nomeMsg = u"Informe o nome corretamente."_s;
        const QString crachaMsg = u"Informe o crachá corretamente."_s;
        const QString cpfMsg = u"Informe o CPF corretamente."_s;
        const QString rgMsg = u"Informe o RG corretamente."_s;
        QTest::newRow("sem nome") << QVariant(3) << u""_s << u"1"_s << u""_s << u""_s << nomeMsg << u"CPF *"_s << u"RG *"_s;
        QTest::newRow("nome de brancos") << QVariant(0) << u"   "_s << u"1"_s << u""_s << u""_s << QString() << u"CPF"_s << u"RG"_s;
        QTest::newRow("sem crachá") << QVariant(3) << u"ANA"_s << u""_s << u""_s << u""_s << crachaMsg << u"CPF *"_s << u"RG *"_s;
        QTest::newRow("3 sem nenhum: CPF primeiro") << QVariant(3) << u"ANA"_s << u"1"_s << u""_s << u""_s << cpfMsg << u"CPF *"_s << u"RG *"_s;
        QTest::newRow("3 sem RG") << QVariant(3) << u"ANA"_s << u"1"_s << u"123"_s << u""_s << rgMsg << u"CPF *"_s << u"RG *"_s;
        QTest::newRow("3 com ambos") << QVariant(3) << u"ANA"_s << u"1"_s << u"123"_s << u"MG1"_s << QString() << u"CPF *"_s << u"RG *"_s;
        QTest::newRow("1 exige RG") << QVariant(1) << u"ANA"_s << u"1"_s << u"123"_s << u""_s << rgMsg << u"CPF"_s << u"RG *"_s;
        QTest::newRow("1 sem CPF passa") << QVariant(1) << u"ANA"_s << u"1"_s << u""_s << u"MG1"_s << QString() << u"CPF"_s << u"RG *"_s;
        QTest::newRow("2 exige CPF") << QVariant(2) << u"ANA"_s << u"1"_s << u""_s << u"MG1"_s << cpfMsg << u"CPF *"_s << u"RG"_s;
        QTest::newRow("2 RG de brancos passa") << QVariant(2) << u"ANA"_s << u"1"_s << u"9"_s << u""_s << QString() << u"CPF *"_s << u"RG"_s;
        QTest::newRow("RG de brancos conta") << QVariant(1) << u"ANA"_s << u"1"_s << u""_s << u"  "_s << QString() << u"CPF"_s << u"RG *"_s;
        QTest::newRow("0 nenhum") << QVariant(0) << u"ANA"_s << u"1"_s << u""_s << u""_s << QString() << u"CPF"_s << u"RG"_s;
        QTest::newRow("outro valor nenhum") << QVariant(7) << u"ANA"_s << u"1"_s << u""_s << u""_s << QString() << u"CPF"_s << u"RG"_s;
        QTest::newRow("sem configuração") << QVariant() << u"ANA"_s << u"1"_s << u""_s << u""_s << QString() << u"CPF"_s << u"RG"_s;
    }
    void obrigatorios()
    {
        QFETCH(QVariant, validacao);
        QFETCH(QString, nome);
        QFETCH(QString, cracha);
        QFETCH(QString, cpf);
        QFETCH(QString, rg);
        QFETCH(QString, mensagem);
        QFETCH(QString, rotuloCpf);
        QFETCH(QString, rotuloRg);
        const QString nomeMsg = u"Informe o nome corretamente."_s;
        const QString crachaMsg = u"Informe o crachá corretamente."_s;
        validacaoDoc(validacao);
        auto w = openPessoas();
        auto* abas = child<QTabWidget>(*w, u"pgctrlCadastro");
        QCOMPARE(abas->count(), 2);
        QCOMPARE(abas->tabText(1), u"Documentos"_s);
        QVERIFY(abas->widget(1)->isAncestorOf(w->editor(u"edtCPF")));
        QVERIFY(abas->widget(1)->isAncestorOf(w->editor(u"edtUF")));
        QVERIFY(abas->widget(1)->isAncestorOf(w->dtedtDataExpedicao));
        QVERIFY(abas->widget(0)->isAncestorOf(w->editor(u"edtCracha1")));
        bool achouCpf = false, achouRg = false;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            achouCpf |= l->text() == rotuloCpf;
            achouRg |= l->text() == rotuloRg;
        }
        QVERIFY(achouCpf);
        QVERIFY(achouRg);
        edit(*w, u"edtNome")->setText(nome);
        edit(*w, u"edtCracha1")->setText(cracha);
        edit(*w, u"edtCPF")->setText(cpf);
        edit(*w, u"edtRG")->setText(rg);
        // Salvar clicado de outra página, com o foco em outro campo.
        abas->setCurrentIndex(1);
        w->editor(u"edtEmail")->setFocus();
        f.dialogs().clear();
        w->btbtnSalvar->click();
        const int gravadas = contagem(f.db(), u"SELECT COUNT(*) AS N FROM PESSOA"_s);
        if (mensagem.isEmpty()) {
            QCOMPARE(f.dialogs().texts(), QStringList());
            QCOMPARE(gravadas, 1);
            const db::Row r = f.db().select(u"SELECT NOME, RG, CPF, ATIVO, DT_CADASTRO FROM PESSOA"_s).front();
            QCOMPARE(r.text(u"NOME"), nome);   // sem aparar
            QCOMPARE(r.text(u"RG"), rg);
            QCOMPARE(r.toInt(u"ATIVO"), 1);
            QVERIFY(!r.isNull(u"DT_CADASTRO"));
        } else {
            QCOMPARE(f.dialogs().texts(), QStringList{mensagem});
            QCOMPARE(gravadas, 0);
            QCOMPARE(edit(*w, u"edtNome")->text(), nome);   // o formulário fica
            auto* paginas = child<QTabWidget>(*w, u"pgctrlCadastro");
            const bool documento = mensagem.contains(u"CPF"_s) || mensagem.contains(u"RG"_s);
            QCOMPARE(paginas->tabText(paginas->currentIndex()), documento ? u"Documentos"_s : u"Dados Pessoais "_s);
            const QString campo = mensagem == nomeMsg       ? u"edtNome"_s
                                  : mensagem == crachaMsg   ? u"edtCracha1"_s
                                  : mensagem.contains(u"CPF") ? u"edtCPF"_s
                                                              : u"edtRG"_s;
            QCOMPARE(QApplication::focusWidget(), w->editor(campo));
        }
    }

    // Datas em caixas de data: vazia grava NULL, digitada grava a data (e a
    // hora, na validade); texto que não é data volta ao último valor aceito; a
    // data do cadastro, só para ver, é a de hoje.
    void datas_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("expedicao");
        QTest::addColumn<QDateTime>("gravadoInicio");     // nulo: NULL
        QTest::addColumn<QDate>("gravadaExpedicao");
        QTest::newRow("vazias") << u""_s << u"  "_s << QDateTime() << QDate();
        QTest::newRow("com hora") << u"01/02/2026 07:30:15"_s << u"10/05/2010"_s
                                  << QDateTime(QDate(2026, 2, 1), QTime(7, 30, 15)) << QDate(2010, 5, 10);
        QTest::newRow("sem segundos") << u"01/02/2026 07:30"_s << u""_s
                                      << QDateTime(QDate(2026, 2, 1), QTime(7, 30)) << QDate();
        QTest::newRow("só a data") << u"01/02/2026"_s << u""_s << QDateTime(QDate(2026, 2, 1), QTime(0, 0)) << QDate();
        QTest::newRow("inválida fica vazia") << u"31/02/2026"_s << u"99/05/2010"_s << QDateTime() << QDate();
    }
    void datas()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, expedicao);
        QFETCH(QDateTime, gravadoInicio);
        QFETCH(QDate, gravadaExpedicao);
        auto w = openPessoas();
        QCOMPARE(w->dtedtDataCadastro->text(), u"15/03/2026"_s);
        QVERIFY(w->dtedtDataCadastro->isReadOnly());
        QVERIFY(!w->dtedtDataCadastro->calendarButton()->isVisibleTo(w.get()));
        edit(*w, u"edtNome")->setText(u"ANA"_s);
        edit(*w, u"edtCracha1")->setText(u"5"_s);
        for (auto [box, texto] : {std::pair{w->dtedtValidadeInicio, inicio}, std::pair{w->dtedtDataExpedicao, expedicao}}) {
            box->lineEdit()->setFocus();
            box->lineEdit()->setText(texto);
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);   // sai da caixa: o texto é reescrito
        }
        f.dialogs().clear();
        w->btbtnSalvar->click();
        const db::Rows rows = verifier->select(u"SELECT ID_PESSOA, VALIDADE_DATA_INI, VALIDADE_DATA_FIM,"
                                               " DT_EXPEDICAO_RG FROM PESSOA"_s);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(rows.size(), size_t(1));
        const db::Row& r = rows.front();
        QCOMPARE(r.isNull(u"VALIDADE_DATA_INI"), gravadoInicio.isNull());
        const QString f = u"dd/MM/yyyy HH:mm:ss"_s;
        if (!gravadoInicio.isNull())
            QCOMPARE(r.value(u"VALIDADE_DATA_INI").toDateTime().toString(f), gravadoInicio.toString(f));
        QVERIFY(r.isNull(u"VALIDADE_DATA_FIM"));
        QCOMPARE(r.isNull(u"DT_EXPEDICAO_RG"), gravadaExpedicao.isNull());
        if (!gravadaExpedicao.isNull())
            QCOMPARE(r.value(u"DT_EXPEDICAO_RG").toDate(), gravadaExpedicao);
        // Carregada de volta, mostra o que foi gravado.
        showKey(*w, picker, r.toInt64(u"ID_PESSOA"));
        QCOMPARE(w->dtedtValidadeInicio->text(), gravadoInicio.isNull() ? QString() : gravadoInicio.toString(f));
        QCOMPARE(w->dtedtValidadeFim->text(), QString());
        QCOMPARE(w->dtedtDataExpedicao->text(),
                 gravadaExpedicao.isNull() ? QString() : gravadaExpedicao.toString(u"dd/MM/yyyy"_s));
    }

    // O calendário da validade troca só a data (a hora fica); o botão de limpar esvazia.
    void calendarioDaValidade()
    {
        auto w = openPessoas();
        DateBox* box = w->dtedtValidadeFim;
        box->lineEdit()->setText(u"20/03/2026 18:45:00"_s);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        box->calendarButton()->click();
        QVERIFY(box->calendar()->isVisible());
        QCOMPARE(box->calendar()->selectedDate(), QDate(2026, 3, 20));
        Q_EMIT box->calendar()->clicked(QDate(2026, 4, 30));
        QVERIFY(!box->calendar()->isVisible());
        QCOMPARE(box->text(), u"30/04/2026 18:45:00"_s);
        box->clearButton()->click();
        QVERIFY(!box->value());
        QCOMPARE(box->text(), QString());
    }

    // Observações em várias linhas: Enter quebra a linha (não passa ao próximo
    // campo) e o texto volta igual.
    void observacoesEmVariasLinhas()
    {
        auto w = openPessoas();
        auto* obs = qobject_cast<QPlainTextEdit*>(w->editor(u"edtObs"));
        QVERIFY(obs);
        edit(*w, u"edtNome")->setText(u"ANA"_s);
        edit(*w, u"edtCracha1")->setText(u"8"_s);
        obs->setFocus();
        QTest::keyClicks(obs, u"primeira"_s);
        QTest::keyClick(obs, Qt::Key_Return);
        QTest::keyClicks(obs, u"segunda"_s);
        QCOMPARE(QApplication::focusWidget(), obs);
        QCOMPARE(obs->toPlainText(), u"primeira\nsegunda"_s);
        obs->setPlainText(QString(1200, u'x'));
        QCOMPARE(obs->toPlainText().size(), 1000);   // a largura da coluna
        obs->setPlainText(u"linha 1\nlinha 2"_s);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        const qint64 id = maxKey(*verifier, w->spec());
        QCOMPARE(verifier->selectOne(u"SELECT OBS_PESSOA FROM PESSOA"_s)->text(u"OBS_PESSOA"), u"linha 1\nlinha 2"_s);
        showKey(*w, picker, id);
        QCOMPARE(obs->toPlainText(), u"linha 1\nlinha 2"_s);
    }

    // Pessoa nova com veículos e serviços: tudo sob a chave nova; a alteração
    // regrava as listas; um filho recusado não deixa nada.
    void filhosNaTransacao()
    {
        const qint64 v1 = veiculo(f.db(), u"ABC1234"_s);
        const qint64 v2 = veiculo(f.db(), u"XYZ9876"_s);
        const qint64 s1 = servico(f.db(), u"MENSAL"_s);
        auto w = openPessoas();
        edit(*w, u"edtNome")->setText(u"ANA"_s);
        edit(*w, u"edtCracha1")->setText(u"55"_s);
        w->memVeiculo = {{v2, u"XYZ9876"_s, {}, {}}, {v1, u"ABC1234"_s, {}, {}}};
        PessoaServico s;
        s.servicoId = s1;
        s.dataInicio = QDate(2026, 3, 1);
        s.usarValoresEspeciais = 1;
        s.valor = 99.5;
        s.bloquearAcesso = 1;
        s.diaVencimento = 10;
        s.intervaloInicio = QTime(8, 0);
        s.intervaloFim = QTime(18, 30);
        w->memServico = {s};
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        const qint64 id = f.db().select(u"SELECT ID_PESSOA FROM PESSOA"_s).front().toInt64(u"ID_PESSOA");
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA_VEICULO WHERE PESSOA_ID = %1"_s.arg(id)), 2);
        const db::Row r = verifier->select(u"SELECT * FROM PESSOA_SERVICO"_s).front();
        QCOMPARE(r.toInt64(u"PESSOA_ID"), id);
        QCOMPARE(r.toInt64(u"SERVICO_ID"), s1);
        QCOMPARE(r.value(u"DATA_INICIO").toDate(), QDate(2026, 3, 1));
        QCOMPARE(r.value(u"VALOR").toDouble(), 99.5);
        QCOMPARE(r.toInt(u"BLOQUEAR_TOLERANCIA"), 0);
        QCOMPARE(r.toInt(u"DIA_VENCIMENTO"), 10);
        QCOMPARE(r.value(u"INTERVALO_FIM").toTime(), QTime(18, 30));
        QVERIFY(!w->key());                    // pronta para uma pessoa nova
        QVERIFY(w->memVeiculo.empty());

        // Carregada de volta: as listas vêm do banco, os veículos pela placa.
        showKey(*w, picker, id);
        QCOMPARE(w->memVeiculo.size(), size_t(2));
        QCOMPARE(w->memVeiculo.front().placa, u"ABC1234"_s);
        QCOMPARE(w->memServico.size(), size_t(1));
        QCOMPARE(w->memServico.front().descricao, u"MENSAL"_s);

        // Listas esvaziadas apagam os vínculos.
        w->memVeiculo.clear();
        w->memServico.clear();
        w->btbtnSalvar->click();
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA_VEICULO"_s), 0);
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA_SERVICO"_s), 0);
    }

    // Excluída a pessoa, o formulário fica vazio e Salvar inclui uma nova (não
    // altera outra pessoa); recusada a exclusão, a pessoa continua mostrada.
    void excluir()
    {
        const qint64 ana = pessoa(f.db(), u"ANA"_s, u"1"_s);
        const qint64 bia = pessoa(f.db(), u"BIA"_s, u"2"_s);
        auto w = openPessoas();
        showKey(*w, picker, ana);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Confirma a exclusão?"_s});
        QVERIFY(!w->key());
        QCOMPARE(edit(*w, u"edtNome")->text(), QString());
        QCOMPARE(edit(*w, u"edtCracha1")->text(), QString());
        edit(*w, u"edtNome")->setText(u"CAIO"_s);
        edit(*w, u"edtCracha1")->setText(u"3"_s);
        w->btbtnSalvar->click();
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA"_s), 2);
        QCOMPARE(verifier->selectOne(u"SELECT NOME FROM PESSOA WHERE ID_PESSOA = :ID"_s, {{u"ID"_s, bia}})->text(u"NOME"),
                 u"BIA"_s);
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA WHERE NOME = 'CAIO'"_s), 1);

        // Com contas a receber a exclusão é recusada e a pessoa fica na tela.
        f.db().exec(u"INSERT INTO CONTA_RECEBER (ID, PESSOA_ID, VENCIMENTO, VALOR, ALTERACAO_USU_ID, ALTERACAO_DATA)"
                    " VALUES (0, :P, '2026-04-10', 150, 1, '2026-03-01 08:00:00')"_s,
                    {{u"P"_s, bia}});
        showKey(*w, picker, bia);
        f.dialogs().clear();
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QCOMPARE(f.dialogs().texts(),
                 (QStringList{u"Confirma a exclusão?"_s,
                              u"Não foi possível excluir este registro: ele está em uso em contas a receber."_s}));
        QVERIFY(verifier->selectOne(u"SELECT 1 AS X FROM PESSOA WHERE ID_PESSOA = :ID"_s, {{u"ID"_s, bia}}));
        QCOMPARE(w->key(), std::optional<qint64>(bia));
        QCOMPARE(edit(*w, u"edtNome")->text(), u"BIA"_s);
        f.db().exec(u"DELETE FROM CONTA_RECEBER"_s);
    }

    // Abrir, gravar e mostrar leem uma pessoa no máximo, quantas houver na
    // tabela (com fotos): o custo não cresce com o cadastro.
    void leSoUmaPessoa()
    {
        const QByteArray foto(30 * 1024, 'F');
        const auto semeia = [&](int n) {
            f.db().action([&](db::Transaction& tx) {
                for (int i = 0; i < n; ++i)
                    tx.exec(u"INSERT INTO PESSOA (ID_PESSOA, NOME, CRACHA, ATIVO, FOTO_PESSOA)"
                            " VALUES (0, :N, :C, 1, :F)"_s,
                            {{u"N"_s, u"PESSOA %1"_s.arg(i)}, {u"C"_s, QString::number(1000 + i)}, {u"F"_s, foto}});
            });
        };
        struct Custo {
            qint64 linhas;
            int comandos;
        };
        const auto mede = [&](const auto& passo) {
            const qint64 linhas = f.db().rowsRead();
            const int comandos = f.db().statementCount();
            passo();
            return Custo{f.db().rowsRead() - linhas, f.db().statementCount() - comandos};
        };
        const auto ciclo = [&](int serial) -> std::array<Custo, 3> {
            std::unique_ptr<TfrmCadastroPessoas> w;
            const Custo abrir = mede([&] { w = openPessoas(); });
            edit(*w, u"edtNome")->setText(u"NOVA %1"_s.arg(serial));
            edit(*w, u"edtCracha1")->setText(QString::number(serial));
            const Custo gravar = mede([&] { w->btbtnSalvar->click(); });
            const qint64 id = maxKey(*verifier, w->spec());
            const Custo mostrar = mede([&] { showKey(*w, picker, id); });
            if (w->key() != id || edit(*w, u"edtNome")->text() != u"NOVA %1"_s.arg(serial))
                return {};
            return {abrir, gravar, mostrar};
        };
        semeia(3);
        const auto poucas = ciclo(1);
        semeia(60);
        const auto muitas = ciclo(2);
        QVERIFY(poucas[2].comandos > 0 && muitas[2].comandos > 0);   // a pessoa gravada foi mostrada
        for (size_t i = 0; i < poucas.size(); ++i) {
            QCOMPARE(muitas[i].linhas, poucas[i].linhas);
            QCOMPARE(muitas[i].comandos, poucas[i].comandos);
        }
        QVERIFY(poucas[0].linhas <= 2);   // a lista de classificações e a configuração; nenhuma pessoa
        QVERIFY(poucas[2].linhas <= 2);   // a pessoa escolhida (e a linha vazia nenhuma)
    }

    void filhoRecusadoNaoDeixaNada()
    {
        const qint64 v1 = veiculo(f.db(), u"ABC1234"_s);
        const qint64 s1 = servico(f.db(), u"MENSAL"_s);
        auto w = openPessoas();
        edit(*w, u"edtNome")->setText(u"ANA"_s);
        edit(*w, u"edtCracha1")->setText(u"55"_s);
        w->memVeiculo = {{v1, u"ABC1234"_s, {}, {}}};
        PessoaServico s;
        s.servicoId = s1;
        s.dataInicio = QDate(2026, 3, 1);
        w->memServico = {s, s};   // a chave (pessoa, serviço) repetida: o servidor recusa a segunda
        f.dialogs().clear();
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.front().call, u"error"_s);
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA"_s), 0);
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA_VEICULO"_s), 0);
        QCOMPARE(contagem(*verifier, u"SELECT COUNT(*) AS N FROM PESSOA_SERVICO"_s), 0);
        // O formulário fica como estava, ainda pessoa nova.
        QVERIFY(!w->key());
        QCOMPARE(edit(*w, u"edtNome")->text(), u"ANA"_s);
        QCOMPARE(w->memServico.size(), size_t(2));
    }
};

QTEST_MAIN(TestCadastrosPessoas)
#include "test_cadastros_pessoas.moc"
