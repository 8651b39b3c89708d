// Usuários e grupos: a senha só na forma de PasswordHash e só quando digitada,
// o nome formatado, o grupo da limpeza; o grupo com os direitos numa transação,
// a exclusão recusada com usuários, a grade de direitos (módulos, cliques).
#include "common/PasswordHash.h"
#include "core/ModuleTable.h"
#include "core/tests/UsuariosFixture.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroGrupoUsuarios.h"
#include "registers/untCadastroUsuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const QString kNomeESenha = u"Informe o Nome do Usuário e a senha."_s;
const QString kNomeGrupo = u"Informe nome do grupo e a empresa."_s;
constexpr int kModulosNoMenu = 24;   // o 23 duas vezes

template <class W>
RegisterCase makeCase()
{
    return {W::registerSpec().className, &W::registerSpec,
            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> { return std::make_unique<W>(ctx, modulo); }};
}

const RegisterCase& usuarioCase()
{
    static const RegisterCase c = makeCase<TfrmCadastroUsuario>();
    return c;
}

const RegisterCase& grupoCase()
{
    static const RegisterCase c = makeCase<TfrmCadastroGrupoUsuarios>();
    return c;
}

QString senhaGuardada(db::Db& db, qint64 usuario)
{
    return db.selectOne(u"SELECT SENHA FROM USUARIO WHERE ID_USUARIO = :ID"_s, {{u"ID"_s, usuario}})->text(u"SENHA");
}

int contaDireitos(db::Db& db, qint64 grupo)
{
    return db.selectOne(u"SELECT COUNT(*) AS N FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s,
                        {{u"G"_s, grupo}})
        ->toInt(u"N");
}

int contaGrupos(db::Db& db)
{
    return db.selectOne(u"SELECT COUNT(*) AS N FROM GRUPO_USUARIO"_s)->toInt(u"N");
}

// As marcações de uma coluna, linha a linha ("SNNS...").
QString coluna(const TfrmCadastroGrupoUsuarios& w, const QString& field)
{
    QString out;
    for (const NivelAcesso& n : w.niveis())
        out += n.flag(field)->isEmpty() ? u"?"_s : *n.flag(field);
    return out;
}

void clicaCelula(QTableView* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QVERIFY(r.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

void clicaTitulo(QTableView* grid, int column)
{
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

// Uma restrição de teste que faz a gravação do direito do módulo 21 falhar.
class DireitoQueFalha {
public:
    explicit DireitoQueFalha(db::Db& db) : m_db(db)
    {
        m_db.execScript(u"ALTER TABLE NIVEL_ACESSO_GRUPO_USUARIO ADD CONSTRAINT CK_TESTE_FALHA CHECK (ID_MODULO <> 21)"_s);
    }
    ~DireitoQueFalha() { m_db.execScript(u"ALTER TABLE NIVEL_ACESSO_GRUPO_USUARIO DROP CONSTRAINT CK_TESTE_FALHA"_s); }

private:
    db::Db& m_db;
};

}  // namespace

class TestCadastrosUsuarios : public QObject, RegisterSuite {
    Q_OBJECT

    std::unique_ptr<TfrmCadastroUsuario> abreUsuarios()
    {
        auto w = regtest::open(usuarioCase(), f, picker);
        return std::unique_ptr<TfrmCadastroUsuario>(static_cast<TfrmCadastroUsuario*>(w.release()));
    }
    std::unique_ptr<TfrmCadastroGrupoUsuarios> abreGrupos()
    {
        auto w = regtest::open(grupoCase(), f, picker);
        return std::unique_ptr<TfrmCadastroGrupoUsuarios>(static_cast<TfrmCadastroGrupoUsuarios*>(w.release()));
    }
    int grupoAdmin() { return f.dados().pGrupoUsuario.toInt(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_cadastros_usuarios"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        usuarios::limpa(f.db(), f.database().adminName());
        resetCase();
        for (int modulo : {8, 9})
            usuarios::direitos(f.db(), grupoAdmin(), modulo, u"SSSS"_s);
    }

    // --- forma das janelas ---

    void windowShape_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("labels");   // objectName=legenda
        QTest::newRow("usuarios") << u"TfrmCadastroUsuario"_s << u"Cadastro de Usuários"_s << u"Usuário"_s
                                  << QSize(830, 265)
                                  << QStringList{u"edtNome=Nome Usuário"_s, u"edtID=Id Usuário"_s, u"edtSenha=Senha"_s,
                                                 u"cmbbxGrupoUsuario=Grupo de Usuário"_s};
        QTest::newRow("grupos") << u"TfrmCadastroGrupoUsuarios"_s << u"Cadastro Grupo de Usuários"_s
                                << u"Grupo de Usuários"_s << QSize(990, 670)
                                << QStringList{u"edtNome=Nome Grupo"_s, u"cmbbxEmpresa=Empresa"_s};
    }
    void windowShape()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, caption);
        QFETCH(QString, page);
        QFETCH(QSize, size);
        QFETCH(QStringList, labels);
        auto w = regtest::open(cadastro == usuarioCase().name ? usuarioCase() : grupoCase(), f, picker);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        QCOMPARE(child<QTabWidget>(*w, u"pgctrlCadastro")->tabText(0), page);
        for (const QString& pair : labels) {
            const QString name = pair.section(u'=', 0, 0);
            QWidget* editor = child<QWidget>(*w, name);
            const auto found = w->findChildren<QLabel*>();
            const auto it = std::find_if(found.begin(), found.end(), [&](QLabel* l) { return l->buddy() == editor; });
            QVERIFY2(it != found.end(), qPrintable(name));
            QCOMPARE((*it)->text(), pair.section(u'=', 1));
        }
    }

    void userBoxes()
    {
        auto w = abreUsuarios();
        QCOMPARE(child<QCheckBox>(*w, u"chckbxAtivo")->text(), u"Ativo"_s);
        QCOMPARE(w->edtSenha->echoMode(), QLineEdit::Password);
        QVERIFY(w->edtID->isReadOnly());
        QCOMPARE(w->edtID->focusPolicy(), Qt::ClickFocus);
        // Tab: nome -> senha -> ativo (a chave fica de fora).
        w->edtNome->setFocus();
        for (QWidget* next : {static_cast<QWidget*>(w->edtSenha), w->editor(u"chckbxAtivo")}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        auto g = abreGrupos();
        QCOMPARE(child<QGroupBox>(*g, u"grpbxNiveisdeAcesso")->title(), u"Níveis de Acesso"_s);
        QCOMPARE(g->dbgrdNivelAcesso->editTriggers(), QAbstractItemView::NoEditTriggers);
        QStringList titles;
        for (int c = 0; c < g->dbgrdNivelAcesso->model()->columnCount(); ++c)
            titles << g->dbgrdNivelAcesso->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"Descrição"_s, u"Liberado"_s, u"Inclui"_s, u"Altera"_s, u"Exclui"_s}));
    }

    // --- usuário: senha ---

    // Digitada: gravada na forma de PasswordHash (nunca o texto); sem digitar,
    // a guardada fica. Mostrar o usuário não mostra a senha.
    void userPassword_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("typed");
        QTest::newRow("novo com senha") << false << u"Segredo 1"_s;
        QTest::newRow("existente, senha nova") << true << u"OUTRA99"_s;
        QTest::newRow("existente, sem digitar") << true << QString();
    }
    void userPassword()
    {
        QFETCH(bool, existing);
        QFETCH(QString, typed);
        const QString antiga = PasswordHash::make(u"ANTIGA"_s);
        qint64 id = 0;
        auto w = abreUsuarios();
        if (existing) {
            id = usuarios::novoUsuario(f.db(), u"Maria Souza"_s, antiga, grupoAdmin());
            w->CarregaDados();
            showKey(*w, picker, id);
            QCOMPARE(w->edtID->text(), QString::number(id));
            QVERIFY(w->edtSenha->text().isEmpty());
        } else {
            w->edtNome->setText(u"Maria Souza"_s);
        }
        w->edtSenha->setText(typed);
        w->btbtnSalvar->click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        if (!existing)
            id = maxKey(f.db(), usuarioCase().spec());

        const QString stored = senhaGuardada(*verifier, id);
        if (typed.isEmpty()) {
            QCOMPARE(stored, antiga);
        } else {
            QCOMPARE(stored.size(), PasswordHash::kStoredLength);
            QVERIFY(!stored.contains(typed));
            QVERIFY(PasswordHash::verify(typed, stored));
            QVERIFY(!PasswordHash::verify(u"ANTIGA"_s, stored));
        }
        QVERIFY(w->edtSenha->text().isEmpty());   // Limpar depois de gravar
        QVERIFY(w->edtID->text().isEmpty());
    }

    void userRequired_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::newRow("sem nome") << QString() << u"SENHA"_s;
        QTest::newRow("novo sem senha") << u"Jose"_s << QString();
    }
    void userRequired()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        auto w = abreUsuarios();
        const int antes = count(f.db(), usuarioCase().spec());
        w->edtNome->setText(nome);
        w->edtSenha->setText(senha);
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{kNomeESenha});
        QCOMPARE(count(*verifier, usuarioCase().spec()), antes);
    }

    // O nome formatado ao sair da caixa (também quando Salvar é clicado com o
    // foco nela); a limpeza escolhe o primeiro grupo pelo nome.
    void userNameAndDefaultGroup()
    {
        usuarios::novoGrupo(f.db(), u"ZZZ ULTIMO"_s);
        const int primeiro = usuarios::novoGrupo(f.db(), u"AAA PRIMEIRO"_s);
        auto w = abreUsuarios();
        w->btbtnLimpar->click();
        QVERIFY(child<QCheckBox>(*w, u"chckbxAtivo")->isChecked());

        w->edtNome->setFocus();
        QTest::keyClicks(w->edtNome, u"joao DOS santos e silva"_s);
        QTest::keyClick(w->edtNome, Qt::Key_Tab);
        QCOMPARE(w->edtNome->text(), u"Joao dos Santos e Silva"_s);

        w->edtNome->setText(u"ana DE souza"_s);
        w->edtNome->setFocus();
        w->edtSenha->setText(u"X1"_s);
        w->btbtnSalvar->click();
        const auto row = verifier->selectOne(u"SELECT NOME_USUARIO, ATIVO, ID_GRUPO_USUARIO FROM USUARIO"
                                             " WHERE ID_USUARIO = :ID"_s,
                                             {{u"ID"_s, maxKey(f.db(), usuarioCase().spec())}});
        QCOMPARE(row->text(u"NOME_USUARIO"), u"Ana de Souza"_s);
        QCOMPARE(row->text(u"ATIVO"), u"1"_s);
        QCOMPARE(row->toInt(u"ID_GRUPO_USUARIO"), primeiro);
    }

    // --- grupo: gravação e exclusão ---

    void groupSaveWithRights()
    {
        auto w = abreGrupos();
        w->btbtnLimpar->click();
        QCOMPARE(int(w->niveis().size()), kModulosNoMenu);
        QStringList convenioCameras;
        for (const NivelAcesso& n : w->niveis()) {
            QVERIFY(n.idNivel < 0);
            if (n.idModulo == 23)
                convenioCameras << n.descricao;
        }
        QCOMPARE(convenioCameras, (QStringList{u"Cadastro->Convênio"_s, u"Cadastro->Câmeras"_s}));
        QCOMPARE(coluna(*w, u"LIBERADO"_s), QString(kModulosNoMenu, u'N'));

        QTest::keyClicks(w->edtNome, u"caixas"_s);
        clicaCelula(w->dbgrdNivelAcesso, 0, 2);   // Inclui do primeiro módulo
        w->btbtnSalvar->click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        const qint64 grupo = verifier->selectOne(u"SELECT ID_GRUPO_USUARIO FROM GRUPO_USUARIO"
                                                 " WHERE NOME_GRUPO_USUARIO = 'CAIXAS'"_s)
                                 ->toInt64(u"ID_GRUPO_USUARIO");
        QCOMPARE(contaDireitos(*verifier, grupo), kModulosNoMenu);
        const auto primeiro = verifier->selectOne(
            u"SELECT DESCRICAO, INCLUI, LIBERADO FROM NIVEL_ACESSO_GRUPO_USUARIO"
            " WHERE ID_GRUPO_USUARIO = :G AND ID_MODULO = :M"_s,
            {{u"G"_s, grupo}, {u"M"_s, ModuleTable::entries().front().modulo}});
        QCOMPARE(primeiro->text(u"DESCRICAO"), ModuleTable::entries().front().descricao);
        QCOMPARE(primeiro->text(u"INCLUI"), u"S"_s);
        QCOMPARE(primeiro->text(u"LIBERADO"), u"N"_s);

        // Mostrado de novo: as linhas guardadas com as chaves de verdade;
        // gravado de novo, as mesmas linhas são alteradas, nenhuma inserida.
        showKey(*w, picker, grupo);
        QCOMPARE(int(w->niveis().size()), kModulosNoMenu);
        QVERIFY(std::all_of(w->niveis().begin(), w->niveis().end(), [](const NivelAcesso& n) { return n.idNivel > 0; }));
        clicaTitulo(w->dbgrdNivelAcesso, 1);   // Liberado em todas
        w->btbtnSalvar->click();
        QCOMPARE(contaDireitos(*verifier, grupo), kModulosNoMenu);
        QCOMPARE(verifier->selectOne(u"SELECT COUNT(*) AS N FROM NIVEL_ACESSO_GRUPO_USUARIO"
                                     " WHERE ID_GRUPO_USUARIO = :G AND LIBERADO = 'S'"_s,
                                     {{u"G"_s, grupo}})
                     ->toInt(u"N"),
                 kModulosNoMenu);
    }

    // Falhou a gravação de um direito: nada fica, nem o grupo; o formulário
    // segue como estava (novo continua novo).
    void groupFailingRightsWriteLeavesNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("grupo novo") << false;
        QTest::newRow("grupo existente") << true;
    }
    void groupFailingRightsWriteLeavesNothing()
    {
        QFETCH(bool, existing);
        const int antigo = existing ? usuarios::novoGrupo(f.db(), u"ANTIGO"_s) : 0;
        auto w = abreGrupos();
        if (existing)
            showKey(*w, picker, antigo);
        else
            w->btbtnLimpar->click();
        const int grupos = contaGrupos(f.db());
        w->edtNome->setText(u"NOVO NOME"_s);
        {
            DireitoQueFalha falha(f.db());
            w->btbtnSalvar->click();
        }
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.front().call, u"error"_s);
        QCOMPARE(contaGrupos(*verifier), grupos);
        QVERIFY(verifier->select(u"SELECT 1 FROM GRUPO_USUARIO WHERE NOME_GRUPO_USUARIO = 'NOVO NOME'"_s).empty());
        QCOMPARE(verifier->selectOne(u"SELECT COUNT(*) AS N FROM NIVEL_ACESSO_GRUPO_USUARIO"_s)->toInt(u"N"),
                 contaDireitos(*verifier, grupoAdmin()));
        QCOMPARE(w->key().has_value(), existing);
        QCOMPARE(w->edtNome->text(), u"NOVO NOME"_s);
        QCOMPARE(int(w->niveis().size()), kModulosNoMenu);

        // Sem a falha, a mesma tela grava.
        f.dialogs().clear();
        w->btbtnSalvar->click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QCOMPARE(contaGrupos(*verifier), grupos + (existing ? 0 : 1));
    }

    void groupDelete_data()
    {
        QTest::addColumn<bool>("withUser");
        QTest::newRow("com usuário: recusado") << true;
        QTest::newRow("vazio: sai com os direitos") << false;
    }
    void groupDelete()
    {
        QFETCH(bool, withUser);
        const int grupo = usuarios::novoGrupo(f.db(), u"SAIR"_s);
        usuarios::direitos(f.db(), grupo, 1, u"SSSS"_s);
        usuarios::direitos(f.db(), grupo, 12, u"SNNN"_s);
        if (withUser)
            usuarios::novoUsuario(f.db(), u"Pedro"_s, PasswordHash::make(u"P"_s), grupo);
        auto w = abreGrupos();
        showKey(*w, picker, grupo);
        QCOMPARE(w->key(), std::optional<qint64>(grupo));
        f.dialogs().confirmAnswers << true;
        w->btbtnExcluir->click();

        const bool existe =
            !verifier->select(u"SELECT 1 FROM GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s, {{u"G"_s, grupo}}).empty();
        QCOMPARE(existe, withUser);
        QCOMPARE(contaDireitos(*verifier, grupo), withUser ? 2 : 0);
        QStringList esperado{reg::texts::kConfirmaExclusao};
        if (withUser)
            esperado << reg::texts::kExclusaoRecusada;
        QCOMPARE(f.dialogs().texts(), esperado);
    }

    // Grupo cuja empresa não existe: a abertura, a navegação e a pesquisa não o
    // mostram.
    void groupWithoutCompanyNotBrowsed()
    {
        const int orfao = usuarios::novoGrupo(f.db(), u"AAA SEM EMPRESA"_s);
        f.db().exec(u"UPDATE GRUPO_USUARIO SET ID_EMPRESA = -7 WHERE ID_GRUPO_USUARIO = :G"_s, {{u"G"_s, orfao}});
        const int outro = usuarios::novoGrupo(f.db(), u"AAB COM EMPRESA"_s);
        auto w = abreGrupos();
        QCOMPARE(w->key(), std::optional<qint64>(outro));   // o primeiro pelo nome, o órfão fora
        w->btbtnAnterior->click();
        QCOMPARE(w->key(), std::optional<qint64>(outro));
        showKey(*w, picker, orfao);
        QCOMPARE(w->key(), std::optional<qint64>(outro));
        QCOMPARE(w->edtNome->text(), u"AAB COM EMPRESA"_s);
        for (int i = 0; i < 5; ++i) {
            w->btbtnProximo->click();
            QVERIFY(w->key() != orfao);
        }
    }

    void groupRequired()
    {
        auto w = abreGrupos();
        w->btbtnLimpar->click();
        const int grupos = contaGrupos(f.db());
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{kNomeGrupo});
        QCOMPARE(contaGrupos(*verifier), grupos);
    }

    // --- grade de direitos ---

    // Os guardados primeiro (por módulo), depois os módulos que faltam, todos
    // "N". O 23 guardado uma vez cobre os dois itens; sem ele entram os dois.
    void gridCompletesMissingModules_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("rows");
        QTest::newRow("só o 1") << QList<int>{1} << kModulosNoMenu;
        QTest::newRow("1 e 23") << QList<int>{1, 23} << kModulosNoMenu - 1;
        QTest::newRow("nenhum") << QList<int>{} << kModulosNoMenu;
    }
    void gridCompletesMissingModules()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, rows);
        const int grupo = usuarios::novoGrupo(f.db(), u"AAA PRIMEIRO"_s);
        for (int m : stored)
            usuarios::direitos(f.db(), grupo, m, u"SSSS"_s);
        auto w = abreGrupos();   // abre mostrando o primeiro grupo pelo nome
        QCOMPARE(w->key(), std::optional<qint64>(grupo));
        QCOMPARE(w->edtNome->text(), u"AAA PRIMEIRO"_s);
        QCOMPARE(int(w->niveis().size()), rows);
        QCOMPARE(w->dbgrdNivelAcesso->model()->rowCount(), rows);
        for (int i = 0; i < int(w->niveis().size()); ++i) {
            const NivelAcesso& n = w->niveis()[size_t(i)];
            const bool guardado = i < stored.size();
            QCOMPARE(n.idNivel > 0, guardado);
            QCOMPARE(n.liberado + n.inclui + n.altera + n.exclui, guardado ? u"SSSS"_s : u"NNNN"_s);
            if (guardado)
                QCOMPARE(n.idModulo, stored[i]);
        }
        // Só gravados se Salvar for clicado.
        QCOMPARE(contaDireitos(*verifier, grupo), int(stored.size()));
    }

    // Clique no título inverte cada linha (duas vezes: como estava); clique na
    // célula troca só aquela marcação; na descrição, nada.
    void gridClicks()
    {
        const int grupo = usuarios::novoGrupo(f.db(), u"AAA PRIMEIRO"_s);
        usuarios::direitos(f.db(), grupo, 1, u"NSNN"_s);
        usuarios::direitos(f.db(), grupo, 2, u"NNNN"_s);
        auto w = abreGrupos();
        QTableView* grid = w->dbgrdNivelAcesso;
        const QString inicial = coluna(*w, u"INCLUI"_s);
        QCOMPARE(inicial.left(2), u"SN"_s);

        clicaTitulo(grid, 2);
        QString invertida = inicial;
        for (QChar& c : invertida)
            c = c == u'S' ? u'N' : u'S';
        QCOMPARE(coluna(*w, u"INCLUI"_s), invertida);
        QCOMPARE(grid->currentIndex().row(), 0);
        clicaTitulo(grid, 2);
        QCOMPARE(coluna(*w, u"INCLUI"_s), inicial);

        clicaTitulo(grid, 0);   // Descrição: nada
        clicaCelula(grid, 1, 0);
        QVERIFY(w->gridReadOnly());
        QCOMPARE(coluna(*w, u"INCLUI"_s), inicial);
        QCOMPARE(coluna(*w, u"EXCLUI"_s), QString(inicial.size(), u'N'));

        clicaCelula(grid, 1, 4);
        QVERIFY(!w->gridReadOnly());
        QCOMPARE(coluna(*w, u"EXCLUI"_s), u"NS"_s + QString(inicial.size() - 2, u'N'));
        QCOMPARE(coluna(*w, u"ALTERA"_s), QString(inicial.size(), u'N'));
        clicaCelula(grid, 1, 4);
        QCOMPARE(coluna(*w, u"EXCLUI"_s), QString(inicial.size(), u'N'));
    }
};

QTEST_MAIN(TestCadastrosUsuarios)
#include "test_cadastros_usuarios.moc"
