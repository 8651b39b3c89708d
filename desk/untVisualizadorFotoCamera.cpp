#include "desk/untVisualizadorFotoCamera.h"

#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "desk/DeskDialog.h"
#include "desk/ImageSlider.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

}  // namespace

TfrmVisualizadorFotoCamera::TfrmVisualizadorFotoCamera(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    configuraDialogo(*this, u"frmVisualizadorFotoCamera"_s, u"Visualizador de Fotos"_s);

    dxImageSlider1 = new ImageSlider(this);
    dxImageSlider1->setObjectName(u"dxImageSlider1"_s);

    // Só serve para listar os arquivos; não aparece.
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(u"FileListBox1"_s);
    FileListBox1->hide();

    auto* painel = new QFrame(this);
    painel->setObjectName(u"pnlBotoes"_s);
    BitBtn7 = new QPushButton(u"Sair"_s, painel);
    BitBtn7->setObjectName(u"BitBtn7"_s);
    auto* botoes = new QVBoxLayout(painel);
    botoes->addWidget(BitBtn7);
    botoes->addStretch();

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(dxImageSlider1, 1);
    principal->addWidget(painel);

    connect(BitBtn7, &QPushButton::clicked, this, &TfrmVisualizadorFotoCamera::BitBtn7Click);
}

int TfrmVisualizadorFotoCamera::exec()
{
    if (!FormShow())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool TfrmVisualizadorFotoCamera::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    return guardSlot(m_ctx.dialogs(), [this] { carregaFotos(); });
}

QStringList TfrmVisualizadorFotoCamera::arquivosDoEvento(const QString& pasta, const QString& log)
{
    const QFileInfo info(pasta);
    if (pasta.trimmed().isEmpty() || !info.isDir())
        falha(u"Nome de arquivo inválido: "_s + pasta);

    // O monitor grava <evento>-<data e hora>[-n].jpg: com o hífen depois da
    // chave, o evento 15 não pega as fotos do 150. A chave é comparada como
    // texto (sem curingas).
    const QString prefixo = Alltrim(log) + u'-';
    QStringList nomes;
    const QStringList todos =
        QDir(pasta).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : todos)
        if (nome.startsWith(prefixo, Qt::CaseInsensitive) && nome.endsWith(u".jpg"_s, Qt::CaseInsensitive))
            nomes.append(nome);
    return nomes;
}

void TfrmVisualizadorFotoCamera::carregaFotos()
{
    FileListBox1->clear();
    dxImageSlider1->clear();

    const std::optional<db::Row> config = m_ctx.db().selectOne(
        u"SELECT CAMINHO_FOTO_CAMERA FROM CONFIGURACAO ORDER BY ID_REGISTRO"_s);
    const QString pasta = config ? config->text(u"CAMINHO_FOTO_CAMERA") : QString();

    const QStringList nomes = arquivosDoEvento(pasta, pLog);
    FileListBox1->addItems(nomes);

    QList<QImage> fotos;
    const QDir dir(pasta);
    for (const QString& nome : nomes) {
        QImageReader leitor(dir.filePath(nome), "jpeg");
        leitor.setDecideFormatFromContent(false);
        const QImage foto = leitor.read();
        if (foto.isNull())
            falha(u"Não foi possível carregar a imagem %1."_s.arg(dir.filePath(nome)));
        fotos.append(foto);
    }
    dxImageSlider1->setImages(fotos);   // a primeira, ou nenhuma
}

void TfrmVisualizadorFotoCamera::BitBtn7Click()
{
    close();
}
