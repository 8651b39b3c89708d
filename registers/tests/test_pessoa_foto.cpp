// Foto da pessoa com uma câmera falsa: captura, "Remover", carga e os bytes
// que Salvar grava em FOTO_PESSOA (os lidos, intactos, salvo captura ou
// remoção); falhas da câmera sem mensagem; a webcam escolhida no Data.ini.
#include "common/IniFile.h"
#include "registers/tests/PessoasFixture.h"
#include "tests/support/FakePhotoCamera.h"

#include <QBuffer>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const QString kIniciar = u"Iniciar Captura"_s;
const QString kSalvarFoto = u"Salvar Foto"_s;

QImage quadro(int largura, int altura)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    return img;
}

QByteArray jpegDe(const QImage& img)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "jpeg").write(img);
    return out;
}

// O que está gravado: nulo = NULL.
std::optional<QByteArray> fotoGravada(db::Db& db, qint64 pessoa)
{
    const auto r = db.selectOne(u"SELECT FOTO_PESSOA FROM PESSOA WHERE ID_PESSOA = :ID"_s, {{u"ID"_s, pessoa}});
    if (!r || r->isNull(u"FOTO_PESSOA"))
        return std::nullopt;
    return r->value(u"FOTO_PESSOA").toByteArray();
}

}  // namespace

class TestPessoaFoto : public QObject, RegisterSuite {
    Q_OBJECT

    FakePhotoCamera* camera = nullptr;   // a da última janela aberta
    QImage proximoQuadro;
    bool falhaLigar = false;
    bool falhaTirar = false;
    QTemporaryDir pasta;                 // pasta do programa da janela

    std::unique_ptr<TfrmCadastroPessoas> openPessoas() { return regtest::openPessoas(f, picker); }
    static QLineEdit* edit(RegisterWindow& w, QStringView name) { return qobject_cast<QLineEdit*>(w.editor(name)); }

    qint64 pessoa(const std::optional<QByteArray>& foto)
    {
        return f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, CRACHA, ATIVO, FOTO_PESSOA) VALUES (0, 'ANA', '55', 1, :F)"
            " RETURNING ID_PESSOA"_s,
            {{u"F"_s, foto ? QVariant(*foto) : db::null<QByteArray>()}});
    }
    // A janela mostra a pessoa da chave.
    void mostra(TfrmCadastroPessoas& w, qint64 id)
    {
        showKey(w, picker, id);
        QCOMPARE(w.key(), std::optional<qint64>(id));
    }
    void salva(TfrmCadastroPessoas& w)
    {
        f.dialogs().clear();
        w.btbtnSalvar->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
    }
    void usaCameraFalsa()
    {
        f.ctx().setPhotoCameraFactory([this] {
            auto c = std::make_unique<FakePhotoCamera>();
            c->frame = proximoQuadro;
            c->failStart = falhaLigar;
            c->failGrab = falhaTirar;
            camera = c.get();
            return std::unique_ptr<media::PhotoCamera>(std::move(c));
        });
    }
    static bool fotoVisivel(TfrmCadastroPessoas& w) { return !w.imgFotoPessoa->isHidden(); }
    static bool cameraVisivel(TfrmCadastroPessoas& w) { return !w.dxCameraPessoa->isHidden(); }
    static bool temImagem(TfrmCadastroPessoas& w) { return !w.imgFotoPessoa->pixmap().isNull(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(createSuite(u"test_pessoa_foto"_s), qPrintable(f.error()));
        QVERIFY(pasta.isValid());
    }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        resetPessoas(f, [this] { resetCase(); });
        usaCameraFalsa();
        proximoQuadro = quadro(64, 48);
        falhaLigar = falhaTirar = false;
        QDir(pasta.path()).removeRecursively();
        QDir().mkpath(pasta.path());
        f.dados().setProgramDir(pasta.path());
    }
    void cleanup() { f.dados().setProgramDir(f.programDir()); }

    // Pessoa sem foto: a webcam parada à vista; um clique liga ("Salvar Foto"),
    // o outro tira a foto. Qualquer falha volta a "Iniciar Captura" sem
    // mensagem e não troca a foto; a cópia em Arquivo.jpg é só tentativa.
    void captura_data()
    {
        QTest::addColumn<QString>("falha");   // vazia: nenhuma
        QTest::addColumn<bool>("grava");       // a foto nova vai para FOTO_PESSOA
        QTest::newRow("captura") << QString() << true;
        QTest::newRow("pasta sem gravação") << u"arquivo"_s << true;
        QTest::newRow("não liga") << u"ligar"_s << false;
        QTest::newRow("não tira") << u"tirar"_s << false;
        QTest::newRow("sem quadro") << u"quadro"_s << false;
        QTest::newRow("erro depois de ligada") << u"depois"_s << false;
    }
    void captura()
    {
        QFETCH(QString, falha);
        QFETCH(bool, grava);
        falhaLigar = falha == u"ligar";
        falhaTirar = falha == u"tirar";
        if (falha == u"quadro")
            proximoQuadro = QImage();
        const QString arquivo = pasta.path() + u"/Arquivo.jpg"_s;
        if (falha == u"arquivo")
            QVERIFY(QDir().mkpath(arquivo));   // um diretório no lugar: o arquivo não se grava
        const qint64 id = pessoa(std::nullopt);
        auto w = openPessoas();
        QCOMPARE(w->pnlFoto->size(), QSize(250, 290));
        QCOMPARE(w->btbtnCapturaPessoa->text(), kIniciar);
        mostra(*w, id);
        QVERIFY(cameraVisivel(*w));
        QVERIFY(!fotoVisivel(*w));

        f.dialogs().clear();
        w->btbtnCapturaPessoa->click();
        QCOMPARE(w->btbtnCapturaPessoa->text(), falhaLigar ? kIniciar : kSalvarFoto);
        if (falha == u"depois") {
            camera->fail();
            QCOMPARE(w->btbtnCapturaPessoa->text(), kIniciar);
            w->btbtnCapturaPessoa->click();   // liga de novo
            camera->failGrab = true;
        }
        if (!falhaLigar)
            w->btbtnCapturaPessoa->click();
        QCOMPARE(w->btbtnCapturaPessoa->text(), kIniciar);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(fotoVisivel(*w), grava);
        QCOMPARE(cameraVisivel(*w), !grava);
        QCOMPARE(temImagem(*w), grava);
        if (grava)
            QCOMPARE(camera->calls, (QStringList{u"start"_s, u"grab"_s, u"pause"_s, u"stop"_s}));

        salva(*w);
        const std::optional<QByteArray> gravada = fotoGravada(*verifier, id);
        if (!grava) {
            QVERIFY(!gravada);
            return;
        }
        QVERIFY(gravada);
        QVERIFY(gravada->startsWith("\xFF\xD8"));   // um arquivo JPEG
        QImage lida;
        QVERIFY(lida.loadFromData(*gravada, "JPEG"));
        QCOMPARE(lida.size(), QSize(64, 48));
        if (falha == u"arquivo") {
            QVERIFY(QFileInfo(arquivo).isDir());
        } else {
            QFile copia(arquivo);
            QVERIFY(copia.open(QIODevice::ReadOnly));
            QCOMPARE(copia.readAll(), *gravada);
        }
        // Carregada de novo, a mesma foto.
        mostra(*w, id);
        QVERIFY(fotoVisivel(*w));
        QVERIFY(!cameraVisivel(*w));
        QCOMPARE(w->imgFotoPessoa->pixmap().size(), QSize(64, 48));
        QCOMPARE(w->fotoPessoa(), gravada);
    }

    // Uma foto guardada volta ao banco byte a byte numa gravação que não mexeu
    // nela, mesmo quando não é um JPEG legível (mostrada vazia); "Remover" grava NULL.
    void guardada_data()
    {
        QTest::addColumn<QByteArray>("bytes");   // nulo: NULL
        QTest::addColumn<bool>("legivel");
        QTest::addColumn<bool>("remover");
        // Bytes depois do fim da imagem: um JPEG refeito não os teria.
        const QByteArray jpeg = jpegDe(quadro(30, 20)) + QByteArray("resto", 5);
        static const char naoJpeg[] = "GIF89a\x01\x00 nao e jpeg";
        const QByteArray lixo(naoJpeg, sizeof naoJpeg - 1);
        QTest::newRow("jpeg intacto") << jpeg << true << false;
        QTest::newRow("ilegível mantido") << lixo << false << false;
        QTest::newRow("sem foto") << QByteArray() << false << false;
        QTest::newRow("jpeg removido") << jpeg << true << true;
        QTest::newRow("ilegível removido") << lixo << false << true;
    }
    void guardada()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, legivel);
        QFETCH(bool, remover);
        const std::optional<QByteArray> antes = bytes.isNull() ? std::nullopt : std::optional(bytes);
        const qint64 id = pessoa(antes);
        auto w = openPessoas();
        mostra(*w, id);
        QCOMPARE(fotoVisivel(*w), bool(antes));
        QCOMPARE(cameraVisivel(*w), !antes);
        QCOMPARE(temImagem(*w), legivel);
        if (remover) {
            w->BitBtn3->click();
            QVERIFY(!temImagem(*w));
            QVERIFY(fotoVisivel(*w));   // o que estava à vista continua
            QCOMPARE(fotoGravada(*verifier, id), antes);   // o banco só muda ao salvar
        }
        edit(*w, u"edtNome")->setText(u"ANA MARIA"_s);
        salva(*w);
        QCOMPARE(fotoGravada(*verifier, id), remover ? std::nullopt : antes);
        mostra(*w, id);
        QCOMPARE(edit(*w, u"edtNome")->text(), u"ANA MARIA"_s);
        if (remover) {
            QVERIFY(cameraVisivel(*w));
            QVERIFY(!fotoVisivel(*w));
        }
    }

    // Limpar: botão em "Iniciar Captura", foto vazia à vista e a câmera
    // escondida (mas não desligada); a pessoa nova grava NULL.
    void limpar()
    {
        const qint64 id = pessoa(jpegDe(quadro(30, 20)));
        auto w = openPessoas();
        mostra(*w, id);
        w->btbtnCapturaPessoa->click();
        QCOMPARE(w->btbtnCapturaPessoa->text(), kSalvarFoto);
        w->btbtnLimpar->click();
        QCOMPARE(w->btbtnCapturaPessoa->text(), kIniciar);
        QVERIFY(fotoVisivel(*w));
        QVERIFY(!cameraVisivel(*w));
        QVERIFY(!temImagem(*w));
        QVERIFY(camera->isRunning());
        QVERIFY(!w->fotoPessoa());
        edit(*w, u"edtNome")->setText(u"BETO"_s);
        edit(*w, u"edtCracha1")->setText(u"77"_s);
        salva(*w);
        const auto nova = verifier->selectOne(u"SELECT ID_PESSOA FROM PESSOA WHERE CRACHA = '77'"_s);
        QVERIFY(nova);
        QVERIFY(!fotoGravada(*verifier, nova->toInt64(u"ID_PESSOA")));
    }

    // A câmera de verdade numa máquina sem nenhuma: o clique não liga, o botão
    // volta a "Iniciar Captura", nada de mensagem; a foto guardada fica.
    void semCameraNaMaquina()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("esta máquina tem câmera");
        const QByteArray jpeg = jpegDe(quadro(30, 20));
        const qint64 id = pessoa(jpeg);
        f.ctx().setPhotoCameraFactory(nullptr);
        camera = nullptr;
        auto w = openPessoas();
        QVERIFY(!camera);
        mostra(*w, id);
        f.dialogs().clear();
        for (int i = 0; i < 2; ++i) {
            w->btbtnCapturaPessoa->click();
            QCOMPARE(w->btbtnCapturaPessoa->text(), kIniciar);
        }
        QVERIFY(cameraVisivel(*w));
        QCOMPARE(f.dialogs().texts(), QStringList());
        salva(*w);
        QCOMPARE(fotoGravada(*verifier, id), std::optional<QByteArray>(jpeg));
    }

    // Data.ini [CAMERA] camera_pessoa: um número escolhe a webcam; ausente,
    // vazio ou não numérico fica a padrão, sem mensagem.
    void webcam_data()
    {
        QTest::addColumn<QString>("valor");   // "<sem arquivo>", "<sem chave>" ou o texto gravado
        QTest::addColumn<int>("indice");      // -1: a padrão (não escolhida)
        QTest::newRow("número") << u"2"_s << 2;
        QTest::newRow("com espaços") << u" 1 "_s << 1;
        QTest::newRow("-1 da configuração") << u"-1"_s << -1;
        QTest::newRow("vazio") << QString() << -1;
        QTest::newRow("não numérico") << u"abc"_s << -1;
        QTest::newRow("sem chave") << u"<sem chave>"_s << -1;
        QTest::newRow("sem arquivo") << u"<sem arquivo>"_s << -1;
    }
    void webcam()
    {
        QFETCH(QString, valor);
        QFETCH(int, indice);
        IniFile ini(pasta.path() + u"/Data.ini"_s);
        if (valor == u"<sem chave>")
            QVERIFY(ini.write(u"CAMERA", u"outra", u"3"_s));
        else if (valor != u"<sem arquivo>")
            QVERIFY(ini.write(u"CAMERA", u"camera_pessoa", valor));
        f.dialogs().clear();
        auto w = openPessoas();
        QCOMPARE(camera->deviceIndex(), indice);
        QCOMPARE(camera->deviceIndexSet, valor == u"-1" || indice >= 0);
        QCOMPARE(f.dialogs().texts(), QStringList());
    }
};

QTEST_MAIN(TestPessoaFoto)
#include "test_pessoa_foto.moc"
