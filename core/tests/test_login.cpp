// Login "Controle de Acesso" e a senha do caixa "Acesso Usuário".
#include "core/tests/CoreFixture.h"
#include "core/tests/UsuariosFixture.h"
#include "core/untAcessoSenha.h"
#include "core/untLoginSistema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestLogin : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    int m_grupo = 0;

    template <class T>
    static T* child(QWidget& w, const QString& name)
    {
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("controle %s ausente", qPrintable(name));
        return c;
    }

    // Mostra o diálogo ativo, como na partida.
    static void mostra(QDialog& dlg)
    {
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }

    void resetSessao()
    {
        f.dados().pCodUsuario.clear();
        f.dados().pNomeUsuario.clear();
        f.dados().pGrupoUsuario.clear();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(f.create(u"test_login"_s), qPrintable(f.error())); }
    void cleanupTestCase() { f.drop(); }
    void init()
    {
        usuarios::limpa(f.db(), f.database().adminName());
        m_grupo = usuarios::novoGrupo(f.db(), u"Operadores"_s);
        f.dialogs().clear();
        resetSessao();
    }

    void entrar_data()
    {
        QTest::addColumn<QString>("guardada");   // "hash:<senha>" ou o valor cru de SENHA
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("aceito");

        QTest::newRow("senha certa") << u"hash:Segredo 1"_s << u"1"_s << u"Maria da Silva"_s << u"Segredo 1"_s << true;
        QTest::newRow("senha errada") << u"hash:Segredo 1"_s << u"1"_s << u"Maria da Silva"_s << u"segredo 1"_s << false;
        QTest::newRow("usuário desconhecido") << u"hash:Segredo 1"_s << u"1"_s << u"Maria Souza"_s << u"Segredo 1"_s << false;
        QTest::newRow("usuário inativo") << u"hash:Segredo 1"_s << u"0"_s << u"Maria da Silva"_s << u"Segredo 1"_s << false;
        QTest::newRow("senha guardada como texto") << u"Segredo 1"_s << u"1"_s << u"Maria da Silva"_s << u"Segredo 1"_s << false;
        QTest::newRow("SENHA vazia, senha vazia não basta") << u""_s << u"1"_s << u"Maria da Silva"_s << u" "_s << false;
        QTest::newRow("forma em maiúsculas") << u"upper:Segredo 1"_s << u"1"_s << u"Maria da Silva"_s << u"Segredo 1"_s << false;
        QTest::newRow("forma cortada") << u"cut:Segredo 1"_s << u"1"_s << u"Maria da Silva"_s << u"Segredo 1"_s << false;
    }

    // A senha confere contra o hash guardado, só de usuário ativo, e o login
    // preenche a sessão; qualquer recusa tem a mesma mensagem e limpa as caixas.
    void entrar()
    {
        QFETCH(QString, guardada);
        QFETCH(QString, ativo);
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(bool, aceito);

        QString senhaGuardada = guardada;
        if (guardada.startsWith(u"hash:"))
            senhaGuardada = PasswordHash::make(guardada.mid(5));
        else if (guardada.startsWith(u"upper:"))
            senhaGuardada = PasswordHash::make(guardada.mid(6)).toUpper();
        else if (guardada.startsWith(u"cut:"))
            senhaGuardada = PasswordHash::make(guardada.mid(4)).chopped(1);
        const int id = usuarios::novoUsuario(f.db(), u"Maria da Silva"_s, senhaGuardada, m_grupo, ativo);

        TfrmLoginSistema dlg(f.ctx());
        mostra(dlg);
        child<QLineEdit>(dlg, u"edtLogin"_s)->setText(login);
        child<QLineEdit>(dlg, u"edtSenha"_s)->setText(senha);
        child<QPushButton>(dlg, u"btbtnEntrar"_s)->click();

        if (aceito) {
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QVERIFY(!dlg.isVisible());
            QVERIFY(f.dialogs().records.isEmpty());
            QCOMPARE(f.dados().pCodUsuario, QString::number(id));
            QCOMPARE(f.dados().pNomeUsuario, u"Maria da Silva"_s);
            QCOMPARE(f.dados().pGrupoUsuario, QString::number(m_grupo));
        } else {
            QVERIFY(dlg.isVisible());
            QCOMPARE(f.dialogs().texts(), QStringList{u"Login ou senha incorreta!"_s});
            QVERIFY(child<QLineEdit>(dlg, u"edtLogin"_s)->text().isEmpty());
            QVERIFY(child<QLineEdit>(dlg, u"edtSenha"_s)->text().isEmpty());
            QVERIFY(child<QLineEdit>(dlg, u"edtLogin"_s)->hasFocus());
            QVERIFY(f.dados().pCodUsuario.isEmpty());
            QVERIFY(f.dados().pGrupoUsuario.isEmpty());
        }
    }

    // Dois usuários ativos com o mesmo nome: vale o primeiro cuja senha confere.
    void homonimosPelaSenha()
    {
        usuarios::novoUsuario(f.db(), u"Caixa"_s, PasswordHash::make(u"primeira"_s), m_grupo);
        const int segundo = usuarios::novoUsuario(f.db(), u"Caixa"_s, PasswordHash::make(u"segunda"_s), m_grupo);
        TfrmLoginSistema dlg(f.ctx());
        mostra(dlg);
        child<QLineEdit>(dlg, u"edtLogin"_s)->setText(u"Caixa"_s);
        child<QLineEdit>(dlg, u"edtSenha"_s)->setText(u"segunda"_s);
        child<QPushButton>(dlg, u"btbtnEntrar"_s)->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(f.dados().pCodUsuario, QString::number(segundo));
    }

    void caixaVaziaNaoFazNada_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::newRow("sem senha") << f.database().adminName() << QString();
        QTest::newRow("sem login") << QString() << f.database().adminPassword();
    }

    // Uma caixa vazia: nem login, nem mensagem, nem banco; foco no login.
    void caixaVaziaNaoFazNada()
    {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        TfrmLoginSistema dlg(f.ctx());
        mostra(dlg);
        auto* senhaBox = child<QLineEdit>(dlg, u"edtSenha"_s);
        child<QLineEdit>(dlg, u"edtLogin"_s)->setText(login);
        senhaBox->setText(senha);
        senhaBox->setFocus();
        const int antes = f.db().statementCount();
        child<QPushButton>(dlg, u"btbtnEntrar"_s)->click();
        QVERIFY(dlg.isVisible());
        QVERIFY(f.dialogs().records.isEmpty());
        QCOMPARE(f.db().statementCount(), antes);
        QVERIFY(child<QLineEdit>(dlg, u"edtLogin"_s)->hasFocus());
        QVERIFY(f.dados().pCodUsuario.isEmpty());
    }

    void nomeFormatadoAoSair_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("guardado Jose") << u"Jose"_s << true;
        QTest::newRow("guardado JOSE") << u"JOSE"_s << false;
    }

    // Sair da caixa de login (Enter passa à senha) escreve o nome como o
    // cadastro guarda: JOSE vira Jose, e só "Jose" consegue entrar.
    void nomeFormatadoAoSair()
    {
        QFETCH(QString, guardado);
        QFETCH(bool, aceito);
        usuarios::novoUsuario(f.db(), guardado, PasswordHash::make(u"pw123"_s), m_grupo);
        TfrmLoginSistema dlg(f.ctx());
        mostra(dlg);
        auto* login = child<QLineEdit>(dlg, u"edtLogin"_s);
        auto* senha = child<QLineEdit>(dlg, u"edtSenha"_s);
        auto* entrar = child<QPushButton>(dlg, u"btbtnEntrar"_s);
        QVERIFY(login->hasFocus());
        QTest::keyClicks(login, u"JOSE"_s);
        QTest::keyClick(login, Qt::Key_Return);
        QCOMPARE(login->text(), u"Jose"_s);
        QVERIFY(senha->hasFocus());
        QTest::keyClicks(senha, u"pw123"_s);
        QTest::keyClick(senha, Qt::Key_Return);
        QVERIFY(entrar->hasFocus());
        QTest::keyClick(entrar, Qt::Key_Return);
        QCOMPARE(dlg.result() == QDialog::Accepted, aceito);
        QCOMPARE(f.dialogs().texts().isEmpty(), aceito);
    }

    void naoFechaSemBotao_data()
    {
        QTest::addColumn<QString>("pedido");
        QTest::newRow("pedido de fechamento") << u"close"_s;
        QTest::newRow("Esc") << u"esc"_s;
        QTest::newRow("Alt+F4") << u"altf4"_s;
    }

    // Só "Entrar" (aceito) e "Sair" fecham o login.
    void naoFechaSemBotao()
    {
        QFETCH(QString, pedido);
        TfrmLoginSistema dlg(f.ctx());
        mostra(dlg);
        if (pedido == u"close")
            QVERIFY(!dlg.close());
        else if (pedido == u"esc")
            QTest::keyClick(child<QLineEdit>(dlg, u"edtLogin"_s), Qt::Key_Escape);
        else
            QTest::keyClick(&dlg, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(dlg.isVisible());
        child<QPushButton>(dlg, u"btbtnSair"_s)->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // "Sair" em "Mudar Usuário": fecha sem login e o usuário anterior continua.
    void sairNaTrocaDeUsuario()
    {
        f.loginAdmin();
        const QString antes = f.dados().pCodUsuario;
        TfrmLoginSistema dlg(f.ctx());
        dlg.MudaUsuario = u"Sim"_s;
        mostra(dlg);
        child<QLineEdit>(dlg, u"edtLogin"_s)->setText(u"Outro"_s);
        child<QPushButton>(dlg, u"btbtnSair"_s)->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(f.dados().pCodUsuario, antes);
    }

    // Sem conexão o login não pode entrar: só "Sair" funciona.
    void entrarDesabilitadoSemConexao()
    {
        TDados desconectado(f.dialogs(), f.clock());
        AppContext ctx(desconectado, f.dialogs(), f.clock(), f.processes());
        TfrmLoginSistema dlg(ctx);
        mostra(dlg);
        QVERIFY(!child<QPushButton>(dlg, u"btbtnEntrar"_s)->isEnabled());
        TfrmLoginSistema conectado(f.ctx());
        mostra(conectado);
        QVERIFY(child<QPushButton>(conectado, u"btbtnEntrar"_s)->isEnabled());
    }

    void senhaDoCaixa_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("quem");   // vazio: ninguém
        QTest::newRow("maiúsculas") << u"ABC123"_s << u"A"_s;
        QTest::newRow("digitada em minúsculas vira maiúsculas") << u"abc123"_s << u"A"_s;
        QTest::newRow("senha com minúscula nunca") << u"abc999"_s << QString();
        QTest::newRow("usuário inativo") << u"XYZ"_s << QString();
        QTest::newRow("mais de 10 caracteres") << u"ABCDEFGHIJK"_s << QString();
        QTest::newRow("errada") << u"NADA"_s << QString();
    }

    // A senha do caixa identifica o usuário ativo pela senha digitada (em
    // maiúsculas, até 10 caracteres); recusa na barra de status.
    void senhaDoCaixa()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, quem);
        const int a = usuarios::novoUsuario(f.db(), u"Ana"_s, PasswordHash::make(u"ABC123"_s), m_grupo);
        usuarios::novoUsuario(f.db(), u"Bia"_s, PasswordHash::make(u"abc999"_s), m_grupo);
        usuarios::novoUsuario(f.db(), u"Caio"_s, PasswordHash::make(u"XYZ"_s), m_grupo, u"0"_s);
        usuarios::novoUsuario(f.db(), u"Davi"_s, PasswordHash::make(u"ABCDEFGHIJK"_s), m_grupo);

        TfrmAcessoSenha dlg(f.ctx());
        mostra(dlg);
        auto* senha = child<QLineEdit>(dlg, u"edtSenha"_s);
        QCOMPARE(dlg.mensagem(), u"Mensagem..."_s);
        QTest::keyClicks(senha, digitado);
        QTest::keyClick(senha, Qt::Key_Return);   // Enter clica "Ok"
        if (quem.isEmpty()) {
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.mensagem(), u"Senha incorreta, digite novamente."_s);
            QVERIFY(senha->text().isEmpty());
            QVERIFY(senha->hasFocus());
            QVERIFY(dlg.vUsuario.isEmpty());
        } else {
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.vUsuario, QString::number(a));
        }
    }

    // Menos de 3 caracteres: recusada sem ler o banco.
    void senhaCurtaNaoLeBanco()
    {
        usuarios::novoUsuario(f.db(), u"Ana"_s, PasswordHash::make(u"AB"_s), m_grupo);
        TfrmAcessoSenha dlg(f.ctx());
        mostra(dlg);
        QTest::keyClicks(child<QLineEdit>(dlg, u"edtSenha"_s), u"AB"_s);
        const int antes = f.db().statementCount();
        child<QPushButton>(dlg, u"btbtnOk"_s)->click();
        QCOMPARE(f.db().statementCount(), antes);
        QCOMPARE(dlg.mensagem(), u"Senha incorreta, digite novamente."_s);
        QVERIFY(dlg.vUsuario.isEmpty());
    }

    // Alt+F4 e pedidos de fechamento não fecham; Esc e "Cancelar" fecham sem usuário.
    void senhaDoCaixaFechamento_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("pedido de fechamento") << u"close"_s << false;
        QTest::newRow("Alt+F4") << u"altf4"_s << false;
        QTest::newRow("Esc") << u"esc"_s << true;
        QTest::newRow("Cancelar") << u"cancelar"_s << true;
    }

    void senhaDoCaixaFechamento()
    {
        QFETCH(QString, como);
        QFETCH(bool, fecha);
        TfrmAcessoSenha dlg(f.ctx());
        mostra(dlg);
        dlg.vUsuario = u"7"_s;
        auto* senha = child<QLineEdit>(dlg, u"edtSenha"_s);
        if (como == u"close")
            dlg.close();
        else if (como == u"altf4")
            QTest::keyClick(senha, Qt::Key_F4, Qt::AltModifier);
        else if (como == u"esc")
            QTest::keyClick(senha, Qt::Key_Escape);
        else
            child<QPushButton>(dlg, u"btbtnCancelar"_s)->click();
        QCOMPARE(!dlg.isVisible(), fecha);
        if (fecha) {
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(dlg.vUsuario.isEmpty());
        }
    }

    // A costura do caixa: ask() mostra o diálogo e devolve o usuário, ou nada.
    void askDevolveUsuario()
    {
        const int a = usuarios::novoUsuario(f.db(), u"Ana"_s, PasswordHash::make(u"ABC123"_s), m_grupo);
        TfrmAcessoSenha dlg(f.ctx());
        PasswordPrompt& prompt = dlg;
        f.dialogs().modalHandler = [](QDialog& d) {
            QTest::keyClicks(d.findChild<QLineEdit*>(u"edtSenha"_s), u"abc123"_s);
            d.findChild<QPushButton*>(u"btbtnOk"_s)->click();
            return d.result();
        };
        QCOMPARE(prompt.ask(), std::optional<int>(a));
        f.dialogs().modalHandler = [](QDialog& d) {
            d.findChild<QPushButton*>(u"btbtnCancelar"_s)->click();
            return d.result();
        };
        QCOMPARE(prompt.ask(), std::nullopt);
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
