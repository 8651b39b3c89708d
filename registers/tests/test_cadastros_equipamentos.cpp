// Equipamentos e câmeras: forma das janelas, endereço e porta na forma que o
// monitor compara, câmeras do equipamento editadas no diálogo e gravadas na
// transação do equipamento, data da instalação só na alteração.
#include "core/tests/UsuariosFixture.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/RadioGroup.h"
#include "registers/EnderecoRede.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroCameras.h"
#include "registers/untCadastroEquipamentos.h"
#include "registers/untEquipamentoCamera.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

qint64 camera(db::Db& db, const QString& nome, const QString& ip)
{
    return db.insertReturning(u"INSERT INTO CAMERA (ID_CAMERA, DESCRICAO_CAMERA, IP_CAMERA, ATIVO)"
                              " VALUES (0, :D, :IP, '1') RETURNING ID_CAMERA"_s,
                              {{u"D"_s, nome}, {u"IP"_s, ip}});
}

qint64 equipamento(db::Db& db, const QString& nome, const QString& porta = u"3000"_s)
{
    return db.insertReturning(u"INSERT INTO EQUIPAMENTO (ID_EQUIPAMENTO, NOME_EQUIPAMENTO, ATIVO, NR_IP, NR_PORTA,"
                              " ENT_SAI, CANAL_VISITANTE, CANAL_FIXO, CRIACAO_USU_ID, CRIACAO_DATA)"
                              " VALUES (0, :N, '1', '10.0.0.9', :P, 0, 1, 2, 1, '2026-01-02 08:00:00')"
                              " RETURNING ID_EQUIPAMENTO"_s,
                              {{u"N"_s, nome}, {u"P"_s, porta}});
}

void vincula(db::Db& db, qint64 equip, qint64 cam)
{
    db.exec(u"INSERT INTO EQUIPAMENTO_CAMERA (EQUIPAMENTO_ID, CAMERA_ID) VALUES (:E, :C)"_s,
            {{u"E"_s, equip}, {u"C"_s, cam}});
}

// Vínculos gravados, na ordem das linhas.
QList<qint64> vinculos(db::Db& db, qint64 equip)
{
    QList<qint64> out;
    for (const db::Row& r : db.select(u"SELECT CAMERA_ID FROM EQUIPAMENTO_CAMERA WHERE EQUIPAMENTO_ID = :E"
                                      " ORDER BY CAMERA_ID"_s,
                                      {{u"E"_s, equip}}))
        out << r.toInt64(u"CAMERA_ID");
    return out;
}

QList<qint64> ids(const CamerasVinculadas& rows)
{
    QList<qint64> out;
    for (const CameraVinculada& r : rows)
        out << r.idCamera;
    return out;
}

QList<qint64> sorted(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

const RegisterCase kEquipamentos{u"TfrmCadastroEquipamentos"_s, &TfrmCadastroEquipamentos::registerSpec,
                                 [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                     return std::make_unique<TfrmCadastroEquipamentos>(ctx, modulo);
                                 }};
const RegisterCase kCameras{u"TfrmCadastroCameras"_s, &TfrmCadastroCameras::registerSpec,
                            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                return std::make_unique<TfrmCadastroCameras>(ctx, modulo);
                            }};

}  // namespace

class TestCadastrosEquipamentos : public QObject, RegisterSuite {
    Q_OBJECT

    FakePicker cameraPicker;

    std::unique_ptr<TfrmCadastroEquipamentos> openEquipamentos()
    {
        auto w = regtest::open(kEquipamentos, f, picker);
        auto* e = static_cast<TfrmCadastroEquipamentos*>(w.release());
        e->setCameraPicker(&cameraPicker);
        return std::unique_ptr<TfrmCadastroEquipamentos>(e);
    }
    std::unique_ptr<RegisterWindow> openWindow(const QString& name)
    {
        if (name == kCameras.name)
            return regtest::open(kCameras, f, picker);
        return openEquipamentos();
    }
    static QLineEdit* edit(RegisterWindow& w, QStringView name) { return qobject_cast<QLineEdit*>(w.editor(name)); }

    // Abre o diálogo das câmeras, escolhe as câmeras `incluir` na pesquisa,
    // exclui as `excluir` primeiras linhas e volta. Guarda o que o diálogo mostrou.
    struct DialogoVisto {
        QString painel;
        std::optional<qint64> chave;
        QStringList titulos;
        QList<qint64> recebidas;
    };
    DialogoVisto editaCameras(TfrmCadastroEquipamentos& w, const QList<qint64>& incluir, int excluir = 0)
    {
        DialogoVisto visto;
        f.dialogs().modalHandler = [&](QDialog& d) {
            auto& dlg = static_cast<TfrmEquipamentoCamera&>(d);
            visto.painel = dlg.pnlResponsavel->text();
            visto.chave = dlg.equipamento();
            for (int c = 0; c < dlg.dbgrdCamera->model()->columnCount(); ++c)
                visto.titulos << dlg.dbgrdCamera->model()->headerData(c, Qt::Horizontal).toString();
            visto.recebidas = ids(dlg.cameras());
            for (int i = 0; i < excluir; ++i) {
                dlg.dbgrdCamera->setCurrentIndex(dlg.dbgrdCamera->model()->index(0, 0));
                dlg.spdbttnExcluir->click();
            }
            for (qint64 id : incluir) {
                cameraPicker.next = QString::number(id);
                dlg.spdbttnIncluir->click();
            }
            dlg.btbtnSair->click();
            return dlg.result();
        };
        w.btbtnVeiculo->click();
        f.dialogs().modalHandler = nullptr;
        return visto;
    }

    QStringList errors()
    {
        QStringList out;
        for (const auto& r : f.dialogs().records)
            if (r.call == u"error")
                out << r.text;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_cadastros_equipamentos"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        resetCase();
        f.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM EQUIPAMENTO_CAMERA"_s);
            tx.exec(u"DELETE FROM EQUIPAMENTO"_s);
            tx.exec(u"DELETE FROM CAMERA"_s);
        });
        const int grupo = f.dados().pGrupoUsuario.toInt();
        for (int modulo : {7, 23})
            usuarios::direitos(f.db(), grupo, modulo, u"SSSS"_s);
        cameraPicker = FakePicker();
    }

    // --- forma ---

    void windowShape_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("fields");   // objectName=legenda
        QTest::addColumn<QString>("required");
        QTest::newRow("equipamentos")
            << u"TfrmCadastroEquipamentos"_s << u"Cadastro de Equipamentos"_s << 7 << u"Equipamentos"_s
            << QStringList{u"edtNome=Nome Equipamento"_s, u"cmbbxTipo=Tipo de Veículo"_s, u"mskedtIP=IP"_s,
                           u"edtPorta=Porta"_s, u"chckbxAtivo=Ativo"_s, u"cmbbxTipoRegistro="_s,
                           u"edtCanalVisitante=Canal Visitante"_s, u"edtCanalFixo=Canal Fixo"_s,
                           u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s}
            << u"Informe o Nome do Equipamento."_s;
        QTest::newRow("cameras") << u"TfrmCadastroCameras"_s << u"Cadastro de Câmeras"_s << 23 << u"Câmeras"_s
                                 << QStringList{u"edtNome=Nome da Câmera"_s, u"mskedtIP=IP"_s, u"chckbxAtivo=Ativo"_s,
                                                u"edtIncluidoPor=Incluído por"_s, u"edtAlteradoPor=Alterado por"_s}
                                 << u"Informe o Nome da Câmera."_s;
    }
    void windowShape()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, caption);
        QFETCH(int, module);
        QFETCH(QString, search);
        QFETCH(QStringList, fields);
        QFETCH(QString, required);
        auto w = openWindow(cadastro);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), QSize(850, 330));
        QCOMPARE(w->spec().module, module);
        QStringList shown;
        for (const auto& e : w->editors()) {
            QString label = e->label() ? e->label()->text() : QString();
            if (auto* box = qobject_cast<QCheckBox*>(e->widget()))
                label = box->text();
            shown << e->widget()->objectName() + u'=' + label;
        }
        QCOMPARE(shown, fields);

        w->btbtnPesquisar->click();
        QCOMPARE(picker.captions, QStringList{search});

        // Nome vazio: a mensagem e nada gravado; o nome vira maiúscula ao digitar.
        w->btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList{required});
        QCOMPARE(count(*verifier, w->spec()), 0);
        QTest::keyClicks(edit(*w, u"edtNome"), u"portao a"_s);
        QCOMPARE(edit(*w, u"edtNome")->text(), u"PORTAO A"_s);
    }

    // O grupo "Tipo" mostra e grava ENT_SAI; a limpeza volta a "Entrada", "Ativo"
    // marcado, canais 0 e o primeiro tipo de veículo por descrição.
    void equipmentControls()
    {
        auto w = openEquipamentos();
        RadioGroup* tipo = child<RadioGroup>(*w, u"rdgrpTipoRegistro");
        QCOMPARE(tipo->title(), u"Tipo"_s);
        QCOMPARE(tipo->button(0)->text(), u"Entrada"_s);
        QCOMPARE(tipo->button(1)->text(), u"Saída"_s);
        QVERIFY(tipo->isVisible());
        QVERIFY(!w->editor(u"cmbbxTipoRegistro")->isVisible());
        QCOMPARE(w->btbtnVeiculo->text(), u"Câmeras"_s);
        QCOMPARE(tipo->itemIndex(), 0);
        QCOMPARE(qobject_cast<QComboBox*>(w->editor(u"cmbbxTipo"))->currentText(), u"CARRO"_s);

        edit(*w, u"edtNome")->setText(u"CANCELA SAIDA"_s);
        QTest::mouseClick(tipo->button(1), Qt::LeftButton);
        qobject_cast<QCheckBox*>(w->editor(u"chckbxAtivo"))->setChecked(false);
        static_cast<NumberEdit*>(w->editor(u"edtCanalVisitante"))->setValue(Money::fromCents(300));
        static_cast<NumberEdit*>(w->editor(u"edtCanalFixo"))->setValue(Money::fromCents(500));
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        const db::Row saved = *row(*verifier, w->spec(), key);
        QCOMPARE(saved.toInt(u"ENT_SAI"), 1);
        QCOMPARE(saved.text(u"ATIVO"), u"0"_s);
        QCOMPARE(saved.toInt(u"CANAL_VISITANTE"), 3);
        QCOMPARE(saved.toInt(u"CANAL_FIXO"), 5);
        QCOMPARE(tipo->itemIndex(), 0);   // limpo depois de gravar

        showKey(*w, picker, key);
        QCOMPARE(tipo->itemIndex(), 1);
        QVERIFY(!qobject_cast<QCheckBox*>(w->editor(u"chckbxAtivo"))->isChecked());
        w->btbtnLimpar->click();
        QCOMPARE(tipo->itemIndex(), 0);
        QVERIFY(qobject_cast<QCheckBox*>(w->editor(u"chckbxAtivo"))->isChecked());
        QCOMPARE(static_cast<NumberEdit*>(w->editor(u"edtCanalFixo"))->wholeValue(), 0);
        QCOMPARE(QApplication::focusWidget(), w->editor(u"edtNome"));
    }

    // --- endereço e porta ---

    void normalizaIP_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("branco no fim") << u"10.0.0.5 "_s << u"10.0.0.5"_s;
        QTest::newRow("brancos nas pontas") << u"  192.168.1.20  "_s << u"192.168.1.20"_s;
        QTest::newRow("zeros a esquerda") << u"010.000.000.005"_s << u"10.0.0.5"_s;
        QTest::newRow("grupos preenchidos com brancos") << u"192.168. 1. 10"_s << u"192.168.1.10"_s;
        QTest::newRow("ja na forma") << u"127.0.0.11"_s << u"127.0.0.11"_s;
        QTest::newRow("branco entre digitos") << u"1 0.0.0.5"_s << u"100.0.0.5"_s;
        QTest::newRow("grupo acima de 255") << u"10.0.0.256"_s << u"10.0.0.256"_s;
        QTest::newRow("tres grupos") << u"10.0 .5"_s << u"10.00.5"_s;
        QTest::newRow("grupo vazio") << u"10..0.5"_s << u"10..0.5"_s;
        QTest::newRow("nome com branco") << u"camera 1"_s << u"camera01"_s;
        QTest::newRow("so brancos") << u"   "_s << QString();
        QTest::newRow("vazio") << QString() << QString();
    }
    void normalizaIP()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(EnderecoRede::NormalizaIP(typed), stored);
        QCOMPARE(EnderecoRede::NormalizaIP(stored), stored);   // sair de novo não muda nada
    }

    // Nas duas janelas: ao sair da caixa, e na gravação mesmo sem ter saído dela.
    void ipLeaveAndSave_data()
    {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("column");
        QTest::newRow("equipamentos") << u"TfrmCadastroEquipamentos"_s << u"NR_IP"_s;
        QTest::newRow("cameras") << u"TfrmCadastroCameras"_s << u"IP_CAMERA"_s;
    }
    void ipLeaveAndSave()
    {
        QFETCH(QString, cadastro);
        QFETCH(QString, column);
        auto w = openWindow(cadastro);
        QLineEdit* ip = edit(*w, u"mskedtIP");
        ip->setFocus();
        QTest::keyClicks(ip, u"10.0.0.5 "_s);
        QTest::keyClick(ip, Qt::Key_Tab);
        QCOMPARE(ip->text(), u"10.0.0.5"_s);
        QVERIFY(QApplication::focusWidget() != ip);

        // Salvar com o foco na caixa: a saída dela vem antes.
        edit(*w, u"edtNome")->setText(u"A"_s);
        ip->setFocus();
        ip->setText(u"192.168.001.010 "_s);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), maxKey(*verifier, w->spec()))->text(column), u"192.168.1.10"_s);

        // Texto posto na caixa sem passar por ela: a gravação aplica a mesma regra.
        edit(*w, u"edtNome")->setText(u"B"_s);
        edit(*w, u"edtNome")->setFocus();
        ip->setText(u" 10.1.2.3"_s);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), maxKey(*verifier, w->spec()))->text(column), u"10.1.2.3"_s);
        QCOMPARE(errors(), QStringList());
    }

    // A caixa aceita só dígitos, no máximo 4; o que foi gravado com brancos volta
    // aparado na alteração, e o que chega à caixa com brancos vai aparado na inclusão.
    void portDigitsAndTrim()
    {
        auto w = openEquipamentos();
        QLineEdit* porta = edit(*w, u"edtPorta");
        porta->setFocus();
        QTest::keyClicks(porta, u" 8a0 80 1"_s);
        QCOMPARE(porta->text(), u"8080"_s);
        QCOMPARE(porta->maxLength(), 4);

        edit(*w, u"edtNome")->setText(u"NOVO"_s);
        porta->setText(u" 81 "_s);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), maxKey(*verifier, w->spec()))->text(u"NR_PORTA"), u"81"_s);

        const qint64 antigo = equipamento(f.db(), u"ANTIGO"_s, u" 80"_s);
        QCOMPARE(row(*verifier, w->spec(), antigo)->text(u"NR_PORTA"), u" 80"_s);
        showKey(*w, picker, antigo);
        w->btbtnSalvar->click();
        QCOMPARE(row(*verifier, w->spec(), antigo)->text(u"NR_PORTA"), u"80"_s);
        QCOMPARE(errors(), QStringList());
    }

    // --- câmeras do equipamento ---

    // Equipamento novo com câmeras (uma delas duas vezes): os vínculos saem com
    // a chave nova; mostrado de novo, a lista vem por descrição.
    void camerasSavedWithNewEquipment()
    {
        const qint64 norte = camera(f.db(), u"NORTE"_s, u"10.0.1.1"_s);
        const qint64 leste = camera(f.db(), u"LESTE"_s, u"10.0.1.2"_s);
        auto w = openEquipamentos();
        edit(*w, u"edtNome")->setText(u"CANCELA 1"_s);
        const DialogoVisto visto = editaCameras(*w, {norte, leste, norte});
        QCOMPARE(visto.painel, u"CANCELA 1"_s);
        QCOMPARE(visto.chave, std::nullopt);
        QCOMPARE(visto.titulos, (QStringList{u"ID"_s, u"Descrição"_s, u"IP"_s}));
        QCOMPARE(cameraPicker.captions, QStringList(3, u"Câmeras"_s));
        QCOMPARE(ids(w->memCamera), (QList<qint64>{norte, leste, norte}));
        QCOMPARE(w->memCamera.at(1), (CameraVinculada{int(leste), u"LESTE"_s, u"10.0.1.2"_s}));
        QCOMPARE(count(*verifier, TfrmCadastroEquipamentos::registerSpec()), 0);   // o diálogo não grava

        w->btbtnSalvar->click();
        QCOMPARE(errors(), QStringList());
        const qint64 key = maxKey(*verifier, w->spec());
        QCOMPARE(vinculos(*verifier, key), sorted({norte, norte, leste}));
        QVERIFY(w->memCamera.empty());   // limpo depois de gravar

        showKey(*w, picker, key);
        QCOMPARE(ids(w->memCamera), (QList<qint64>{leste, norte, norte}));
        const DialogoVisto deNovo = editaCameras(*w, {});
        QCOMPARE(deNovo.chave, std::optional<qint64>(key));
        QCOMPARE(deNovo.recebidas, (QList<qint64>{leste, norte, norte}));
    }

    // Mudanças do diálogo só valem gravando: outra linha mostrada as perde;
    // a lista esvaziada e gravada apaga os vínculos.
    void emptiedListDeletesLinks()
    {
        const qint64 norte = camera(f.db(), u"NORTE"_s, u"10.0.1.1"_s);
        const qint64 a = equipamento(f.db(), u"A"_s);
        const qint64 b = equipamento(f.db(), u"B"_s);
        vincula(f.db(), a, norte);
        vincula(f.db(), b, norte);
        auto w = openEquipamentos();
        showKey(*w, picker, a);
        editaCameras(*w, {}, 1);
        QVERIFY(w->memCamera.empty());
        w->btbtnProximo->click();
        QCOMPARE(w->key(), std::optional<qint64>(b));
        showKey(*w, picker, a);
        QCOMPARE(ids(w->memCamera), QList<qint64>{norte});
        QCOMPARE(vinculos(*verifier, a), QList<qint64>{norte});

        editaCameras(*w, {}, 1);
        w->btbtnSalvar->click();
        QCOMPARE(vinculos(*verifier, a), QList<qint64>());
        QCOMPARE(vinculos(*verifier, b), QList<qint64>{norte});

        // Excluir um equipamento com câmeras: os vínculos vão com ele.
        showKey(*w, picker, b);
        f.dialogs().confirmAnswers = {true};
        w->btbtnExcluir->click();
        QVERIFY(!row(*verifier, w->spec(), b));
        QCOMPARE(vinculos(*verifier, b), QList<qint64>());
        QCOMPARE(errors(), QStringList());
    }

    // Um vínculo que o banco recusa (câmera excluída por outra estação depois
    // de incluída no diálogo) desfaz a gravação toda: o equipamento e os seus
    // vínculos ficam como estavam, o formulário e a lista como o usuário os deixou.
    void failingLinkLeavesEquipmentUnchanged_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("alteracao") << true;
        QTest::newRow("inclusao") << false;
    }
    void failingLinkLeavesEquipmentUnchanged()
    {
        QFETCH(bool, existing);
        const qint64 norte = camera(f.db(), u"NORTE"_s, u"10.0.1.1"_s);
        const qint64 sul = camera(f.db(), u"SUL"_s, u"10.0.1.3"_s);
        const qint64 antigo = equipamento(f.db(), u"PORTAO 1"_s);
        vincula(f.db(), antigo, norte);
        auto w = openEquipamentos();
        if (existing)
            showKey(*w, picker, antigo);
        editaCameras(*w, {sul});
        verifier->exec(u"DELETE FROM CAMERA WHERE ID_CAMERA = :ID"_s, {{u"ID"_s, sul}});
        edit(*w, u"edtNome")->setText(u"PORTAO X"_s);
        f.clock().advanceSecs(3600);
        w->btbtnSalvar->click();

        QCOMPARE(errors().size(), 1);
        QCOMPARE(count(*verifier, w->spec()), 1);
        const db::Row kept = *row(*verifier, w->spec(), antigo);
        QCOMPARE(kept.text(u"NOME_EQUIPAMENTO"), u"PORTAO 1"_s);
        QVERIFY(kept.isNull(u"DT_INSTALACAO"));
        QVERIFY(kept.isNull(u"ALTERACAO_DATA"));
        QCOMPARE(vinculos(*verifier, antigo), QList<qint64>{norte});
        QCOMPARE(edit(*w, u"edtNome")->text(), u"PORTAO X"_s);
        QCOMPARE(w->key(), existing ? std::optional<qint64>(antigo) : std::nullopt);
        QCOMPARE(ids(w->memCamera), existing ? (QList<qint64>{norte, sul}) : QList<qint64>{sul});
    }

    // DT_INSTALACAO: nada na inclusão; a hora de cada alteração.
    void installationDateOnUpdateOnly()
    {
        auto w = openEquipamentos();
        edit(*w, u"edtNome")->setText(u"TOTEM"_s);
        w->btbtnSalvar->click();
        const qint64 key = maxKey(*verifier, w->spec());
        QVERIFY(row(*verifier, w->spec(), key)->isNull(u"DT_INSTALACAO"));

        for (int minutes : {30, 45}) {
            f.clock().advanceSecs(minutes * 60);
            showKey(*w, picker, key);
            w->btbtnSalvar->click();
            const db::Row saved = *row(*verifier, w->spec(), key);
            QCOMPARE(saved.value(u"DT_INSTALACAO").toDateTime(), f.clock().now());
            QCOMPARE(saved.value(u"CRIACAO_DATA").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        }
    }
};

QTEST_MAIN(TestCadastrosEquipamentos)
#include "test_cadastros_equipamentos.moc"
