// Pessoas: "Ver Contas" pede uma janela de contas a receber própria, modal,
// só da pessoa mostrada, e não mexe na janela de contas aberta pelo menu.
#include "core/WindowOpener.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroPessoas.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const RegisterCase kPessoas{u"TfrmCadastroPessoas"_s, &TfrmCadastroPessoas::registerSpec,
                            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                return std::make_unique<TfrmCadastroPessoas>(ctx, modulo);
                            }};

// Guarda os pedidos; a janela avulsa é uma janela qualquer que recebe o preparo.
class RecordingOpener : public WindowOpener {
public:
    struct Modal {
        QString classe;
        int modulo = 0;
        QWidget* dono = nullptr;
        QVariant pessoa;
    };
    QStringList criadas;
    QList<Modal> modais;

    QWidget* CriarJanela(const QString& FClass, int Modulo) override
    {
        criadas << FClass + u'/' + QString::number(Modulo);
        return nullptr;
    }
    bool AbrirModal(const QString& FClass, int Modulo, QWidget* Dono, const Preparo& prepara) override
    {
        QWidget janela;
        if (prepara)
            prepara(janela);
        modais.append({FClass, Modulo, Dono, janela.property("vIDPessoa")});
        return true;
    }
};

}  // namespace

class TestPessoasContas : public QObject, RegisterSuite {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_pessoas_contas"_s), qPrintable(f.error())); }
    void cleanupTestCase()
    {
        f.ctx().setWindows(nullptr);
        dropSuite();
    }
    void init() { resetCase(); }

    void verContasAbreAJanelaDaPessoa()
    {
        const qint64 id = f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'FULANO', 0) RETURNING ID_PESSOA"_s);
        RecordingOpener opener;
        f.ctx().setWindows(&opener);
        auto w = open(kPessoas, f, picker);
        auto* contas = child<QPushButton>(*w, u"btbtnContas");
        QCOMPARE(contas->text(), u"Ver Contas"_s);

        contas->click();   // sem pessoa mostrada: nada
        QVERIFY(opener.modais.isEmpty());

        showKey(*w, picker, id);
        contas->click();
        QCOMPARE(opener.modais.size(), 1);
        const RecordingOpener::Modal& m = opener.modais.front();
        QCOMPARE(m.classe, u"TfrmControleContaReceber"_s);
        QCOMPARE(m.modulo, 13);
        QCOMPARE(m.dono, static_cast<QWidget*>(w.get()));
        QCOMPARE(m.pessoa.toString(), QString::number(id));
        QVERIFY(opener.criadas.isEmpty());   // a janela do menu não é pedida
        QVERIFY(f.dialogs().records.isEmpty());
        f.ctx().setWindows(nullptr);
    }
};

QTEST_MAIN(TestPessoasContas)
#include "test_pessoas_contas.moc"
