// Direitos do grupo (AcessoUsuario) e nome do usuário (BuscaUsuario).
#include "core/tests/CoreFixture.h"
#include "core/tests/UsuariosFixture.h"
#include "core/untPrincipal.h"

#include <QMenuBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestRights : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    int m_grupo = 0;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(f.create(u"test_rights"_s), qPrintable(f.error())); }
    void cleanupTestCase() { f.drop(); }
    void init()
    {
        usuarios::limpa(f.db(), f.database().adminName());
        m_grupo = usuarios::novoGrupo(f.db(), u"Operadores"_s);
        f.dados().pGrupoUsuario = QString::number(m_grupo);
        f.dialogs().clear();
    }

    void acessoUsuario_data()
    {
        QTest::addColumn<QString>("flags");       // LIBERADO INCLUI ALTERA EXCLUI do módulo 4; vazio: sem linha
        QTest::addColumn<QString>("outroGrupo");  // a mesma linha, mas de outro grupo
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<bool>("permitido");

        QTest::newRow("Excluir com EXCLUI N") << u"SSSN"_s << u""_s << u"4"_s << u"Excluir"_s << false;
        QTest::newRow("Excluir com EXCLUI S") << u"SSSS"_s << u""_s << u"4"_s << u"Excluir"_s << true;
        QTest::newRow("Incluir com INCLUI N") << u"SNSS"_s << u""_s << u"4"_s << u"Incluir"_s << false;
        QTest::newRow("Alterar com ALTERA N") << u"SSNS"_s << u""_s << u"4"_s << u"Alterar"_s << false;
        QTest::newRow("Alterar não olha EXCLUI") << u"SSSN"_s << u""_s << u"4"_s << u"Alterar"_s << true;
        QTest::newRow("LIBERADO N não barra Incluir") << u"NSSS"_s << u""_s << u"4"_s << u"Incluir"_s << true;
        QTest::newRow("outra operação sem condição") << u"NNNN"_s << u""_s << u"4"_s << u"Consultar"_s << true;
        QTest::newRow("módulo sem linha") << u""_s << u""_s << u"4"_s << u"Incluir"_s << false;
        QTest::newRow("módulo sem linha, outra operação") << u""_s << u""_s << u"4"_s << u"Consultar"_s << false;
        QTest::newRow("só outro grupo tem a linha") << u""_s << u"SSSS"_s << u"4"_s << u"Excluir"_s << false;
        QTest::newRow("linha de outro módulo") << u"SSSS"_s << u""_s << u"5"_s << u"Excluir"_s << false;
        QTest::newRow("módulo que não é número") << u"SSSS"_s << u""_s << u"x"_s << u"Excluir"_s << false;
    }

    // Permitido em silêncio; recusado com o aviso "Atenção" de botão OK.
    void acessoUsuario()
    {
        QFETCH(QString, flags);
        QFETCH(QString, outroGrupo);
        QFETCH(QString, modulo);
        QFETCH(QString, operacao);
        QFETCH(bool, permitido);
        if (!flags.isEmpty())
            usuarios::direitos(f.db(), m_grupo, 4, flags);
        if (!outroGrupo.isEmpty())
            usuarios::direitos(f.db(), usuarios::novoGrupo(f.db(), u"Outros"_s), 4, outroGrupo);

        QCOMPARE(f.dados().AcessoUsuario(modulo, operacao), permitido);
        if (permitido) {
            QVERIFY(f.dialogs().records.isEmpty());
        } else {
            QCOMPARE(f.dialogs().records.size(), 1);
            const auto& r = f.dialogs().records.first();
            QCOMPARE(r.call, u"messageDlg"_s);
            QCOMPARE(r.text, u"Seu usuário não tem permissão para "_s + operacao + u'!');
            QCOMPARE(r.kind, DlgKind::Warning);
            QCOMPARE(r.caption, u"Atenção"_s);
            QCOMPARE(r.buttons, DlgButtons(DlgButton::Ok));
        }
    }

    // Um módulo que o grupo nunca teve é recusado até a janela principal
    // aplicar os direitos do menu, que criam a linha com tudo "S".
    void moduloNuncaVistoLiberadoPeloMenu()
    {
        QVERIFY(!f.dados().AcessoUsuario(u"4"_s, u"Incluir"_s));
        TfrmPrincipal principal(f.ctx(), {}, [](TfrmPrincipal&) { return true; });
        principal.SetUsuarioMenuAccess(principal.mnMenu(), f.dados().pGrupoUsuario, true);
        const db::Rows rows = f.db().select(u"SELECT LIBERADO, INCLUI, ALTERA, EXCLUI, DESCRICAO"
                                            " FROM NIVEL_ACESSO_GRUPO_USUARIO"
                                            " WHERE ID_GRUPO_USUARIO = :G AND ID_MODULO = 4"_s,
                                            {{u"G"_s, m_grupo}});
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].values(), (QVariantList{u"S"_s, u"S"_s, u"S"_s, u"S"_s, u"Cadastro->Tarifas"_s}));
        f.dialogs().clear();
        for (const QString& op : {u"Incluir"_s, u"Alterar"_s, u"Excluir"_s})
            QVERIFY(f.dados().AcessoUsuario(u"4"_s, op));
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void buscaUsuario_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nome");
        QTest::newRow("vazio") << QString() << QString();
        QTest::newRow("brancos") << u"  "_s << QString();
        QTest::newRow("desconhecido") << u"999999"_s << QString();
        QTest::newRow("não é número") << u"abc"_s << QString();
        QTest::newRow("existente") << u"*"_s << u"Lia Prado"_s;
    }

    void buscaUsuario()
    {
        QFETCH(QString, id);
        QFETCH(QString, nome);
        const int lia = usuarios::novoUsuario(f.db(), u"Lia Prado"_s, QString(), m_grupo, u"0"_s);
        if (id == u"*")
            id = QString::number(lia);
        QCOMPARE(f.dados().BuscaUsuario(id), nome);
    }
};

QTEST_MAIN(TestRights)
#include "test_rights.moc"
