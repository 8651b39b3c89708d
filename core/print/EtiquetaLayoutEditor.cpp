#include "core/print/EtiquetaLayoutEditor.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/print/DocumentPrinter.h"
#include "core/print/EtiquetaIni.h"
#include "core/untDados.h"
#include "platform/print/PrintSink.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using print::LabelField;

namespace {

const QString kTitulo = u"Configuração da Etiqueta"_s;

// Os alvos da prévia: um por seção, cada um com o seu tratador de clique.
struct PreviewTarget {
    const char* objectName;
    const char* caption;
    LabelField field;
    void (EtiquetaLayoutEditor::*click)();
};

using E = EtiquetaLayoutEditor;
const PreviewTarget kPreview[] = {
    {"lblNomeEmpresa", "NOME DA EMPRESA", LabelField::nomeempresa, &E::lblNomeEmpresaClick},
    {"lblEndereco", "ENDEREÇO", LabelField::endereco, &E::lblEnderecoClick},
    {"lblCidade", "CIDADE - UF", LabelField::cidade, &E::lblCidadeClick},
    {"lblTelefone", "TELEFONE", LabelField::telefone, &E::lblTelefoneClick},
    {"lblMensagem1", "MENSAGEM 1", LabelField::mensagem1, &E::lblMensagem1Click},
    {"lblMensagem2", "MENSAGEM 2", LabelField::mensagem2, &E::lblMensagem2Click},
    {"lblCodigoBarra", "CÓDIGO DE BARRAS", LabelField::codigobarra, &E::lblCodigoBarraClick},
    {"lblIdentificador", "Identificador", LabelField::identificador, &E::lblIdentificadorClick},
    {"lblTicket", "Ticket ID", LabelField::ticket, &E::lblTicketClick},
    {"lblDataEntrada", "Data Entrada", LabelField::dataentrada, &E::lblDataEntradaClick},
    {"lblHoraEntrada", "Hora Entrada", LabelField::horaentrada, &E::lblHoraEntradaClick},
    {"lblPlacaVeiculo", "Placa do Veículo", LabelField::placa, &E::lblPlacaVeiculoClick},
    {"Panel3", "LOGO", LabelField::logomarca, &E::Panel3Click},
};

// Caixa de número inteiro: o texto digitado é o que se grava.
QLineEdit* numberBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?\\d{0,9}"_s), e));
    return e;
}

QLabel* caption(const QString& name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, buddy->parentWidget());
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

EtiquetaLayoutEditor::EtiquetaLayoutEditor(AppContext& ctx, print::PrintSink* sink, QWidget* parent)
    : QGroupBox(kTitulo, parent), m_ctx(ctx), m_sink(sink)
{
    setObjectName(u"gbImpressao"_s);
    m_pictureDialog = [](QWidget* owner, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };

    edtLogoEtiqueta = new QLineEdit(this);
    edtLogoEtiqueta->setObjectName(u"edtLogoEtiqueta"_s);
    lbllogoetiqueta = caption(u"lbllogoetiqueta"_s, u"Imagem"_s, edtLogoEtiqueta);
    btbtnLogoEtiqueta = button(u"btbtnLogoEtiqueta"_s, u"..."_s, this);
    btbtnLogoEtiqueta->setFixedWidth(32);
    cmbbxFonte = new QComboBox(this);
    cmbbxFonte->setObjectName(u"cmbbxFonte"_s);
    cmbbxFonte->addItems(print::labelFonts());
    chckbxReverso = new QCheckBox(u"Reverso"_s, this);
    chckbxReverso->setObjectName(u"chckbxReverso"_s);
    edtHorizontal = numberBox(u"edtHorizontal"_s, this);
    edtVertical = numberBox(u"edtVertical"_s, this);
    edtMultiplicadorH = numberBox(u"edtMultiplicadorH"_s, this);
    edtMultiplicadorV = numberBox(u"edtMultiplicadorV"_s, this);
    edtAlturaBarra = numberBox(u"edtAlturaBarra"_s, this);
    Label10 = caption(u"Label10"_s, u"Posição Horizontal"_s, edtHorizontal);
    Label11 = caption(u"Label11"_s, u"Posição Vertical"_s, edtVertical);
    lblAlturaBarra = caption(u"lblAlturaBarra"_s, u"Altura"_s, edtAlturaBarra);
    btbtnGravaEtiqueta = button(u"btbtnGravaEtiqueta"_s, u"Gravar"_s, this);

    // Uma coluna de "rótulo: caixa", ao lado da prévia.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lbllogoetiqueta, 0, 0);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(edtLogoEtiqueta, 1);
    logoRow->addWidget(btbtnLogoEtiqueta);
    grid->addLayout(logoRow, 0, 1);
    grid->addWidget(caption({}, u"Fonte"_s, cmbbxFonte), 1, 0);
    auto* fonteRow = new QHBoxLayout;
    fonteRow->addWidget(cmbbxFonte);
    fonteRow->addWidget(chckbxReverso);
    fonteRow->addStretch(1);
    grid->addLayout(fonteRow, 1, 1);
    grid->addWidget(Label10, 2, 0);
    grid->addWidget(edtHorizontal, 2, 1);
    grid->addWidget(Label11, 3, 0);
    grid->addWidget(edtVertical, 3, 1);
    grid->addWidget(caption({}, u"Multiplicador Horiz."_s, edtMultiplicadorH), 4, 0);
    grid->addWidget(edtMultiplicadorH, 4, 1);
    grid->addWidget(caption({}, u"Multiplicador Vertical"_s, edtMultiplicadorV), 5, 0);
    grid->addWidget(edtMultiplicadorV, 5, 1);
    grid->addWidget(lblAlturaBarra, 6, 0);
    grid->addWidget(edtAlturaBarra, 6, 1);
    grid->addWidget(btbtnGravaEtiqueta, 7, 1, Qt::AlignRight);

    // Prévia: o logotipo à esquerda, os campos na ordem da etiqueta.
    auto* preview = new QFrame(this);
    preview->setObjectName(u"pnlPreviewEtiqueta"_s);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setCursor(Qt::PointingHandCursor);
    auto* previewGrid = new QGridLayout(preview);
    previewGrid->setContentsMargins(6, 4, 6, 4);
    previewGrid->setVerticalSpacing(1);
    int line = 0;
    for (const PreviewTarget& t : kPreview) {
        auto* l = new QLabel(QString::fromUtf8(t.caption), preview);
        l->setObjectName(QLatin1String(t.objectName));
        l->installEventFilter(this);
        if (t.field == LabelField::logomarca) {
            l->setFrameShape(QFrame::Box);
            l->setAlignment(Qt::AlignCenter);
            l->setMinimumSize(64, 48);
            previewGrid->addWidget(l, 0, 0, 4, 1);
        } else {
            previewGrid->addWidget(l, line++, 1);
        }
    }

    // As caixas e a dica à esquerda, a prévia à direita.
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    auto* hint = new QLabel(u"Clique sobre os campos para fazer os ajustes"_s, this);
    hint->setObjectName(u"lblDicaEtiqueta"_s);
    left->addWidget(hint);
    left->addStretch(1);
    h->addLayout(left, 1);
    h->addWidget(preview, 1);

    for (QWidget* w : std::initializer_list<QWidget*>{lbllogoetiqueta, edtLogoEtiqueta, btbtnLogoEtiqueta,
                                                      lblAlturaBarra, edtAlturaBarra})
        w->setVisible(false);
    btbtnGravaEtiqueta->setEnabled(false);

    connect(btbtnGravaEtiqueta, &QPushButton::clicked, this, &EtiquetaLayoutEditor::btbtnGravaEtiquetaClick);
    connect(btbtnLogoEtiqueta, &QPushButton::clicked, this, &EtiquetaLayoutEditor::btbtnLogoEtiquetaClick);
}

EtiquetaLayoutEditor::~EtiquetaLayoutEditor() = default;

QString EtiquetaLayoutEditor::pictureFilter()
{
    return u"PCX (*.pcx);;BMP MonoCromático (*.bmp)"_s;
}

bool EtiquetaLayoutEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const PreviewTarget& t : kPreview) {
            if (watched->objectName() == QLatin1String(t.objectName)) {
                (this->*t.click)();
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

bool EtiquetaLayoutEditor::CarregaCampoEtiqueta(const QString& pCampo, bool Gravar)
{
    const std::optional<LabelField> field = labelFieldNamed(pCampo);
    if (!field)
        return false;
    EtiquetaIni ini = EtiquetaIni::of(m_ctx.dados());

    if (Gravar) {
        setTitle(kTitulo);
        print::LabelSection s;
        s.fonte = QString::number(cmbbxFonte->currentIndex());
        s.reverso = chckbxReverso->isChecked() ? u"S"_s : u"N"_s;
        s.horizontal = edtHorizontal->text();
        s.vertical = edtVertical->text();
        s.multiplicadorH = edtMultiplicadorH->text();
        s.multiplicadorV = edtMultiplicadorV->text();
        s.alturabarra = edtAlturaBarra->text();
        s.imagem = edtLogoEtiqueta->text();
        if (!ini.writeSection(*field, s)) {
            m_ctx.dialogs().info(u"Não foi possível gravar o arquivo Etiqueta.ini! Verifique as permissões "
                                 u"da pasta do programa."_s);
            return false;
        }
        btbtnGravaEtiqueta->setEnabled(false);
        return true;
    }

    edtLogoEtiqueta->clear();
    btbtnGravaEtiqueta->setEnabled(true);
    setTitle(kTitulo + u" ("_s + pCampo + u')');
    const bool logo = *field == LabelField::logomarca;
    for (QWidget* w : std::initializer_list<QWidget*>{lbllogoetiqueta, edtLogoEtiqueta, btbtnLogoEtiqueta})
        w->setVisible(logo);
    // No código de barras a caixa "horizontal" é a barra fina e a "vertical" a
    // larga, como a impressão lê as chaves.
    const bool barcode = *field == LabelField::codigobarra;
    Label10->setText(barcode ? u"L. Barra Fina"_s : u"Posição Horizontal"_s);
    Label11->setText(barcode ? u"L. Barra Larga"_s : u"Posição Vertical"_s);
    lblAlturaBarra->setVisible(barcode);
    edtAlturaBarra->setVisible(barcode);
    m_pTipoEtiqueta = pCampo;

    const print::LabelSection s = ini.section(*field);
    if (logo)
        edtLogoEtiqueta->setText(s.imagem);
    bool ok = false;
    const int fonte = s.fonte.trimmed().toInt(&ok);
    cmbbxFonte->setCurrentIndex(ok ? fonte : 0);
    chckbxReverso->setChecked(s.reverso == u"S");
    edtHorizontal->setText(s.horizontal);
    edtVertical->setText(s.vertical);
    edtMultiplicadorH->setText(s.multiplicadorH);
    edtMultiplicadorV->setText(s.multiplicadorV);
    edtAlturaBarra->setText(s.alturabarra);
    return true;
}

bool EtiquetaLayoutEditor::ImprimeEtiqueta(const print::TicketLabel& ticket)
{
    if (!m_sink)
        return false;
    const EtiquetaIni ini = EtiquetaIni::of(m_ctx.dados());
    const print::LabelSettings settings = m_printerSettings ? m_printerSettings() : ini.labelSettings();
    if (settings.porta.trimmed().isEmpty())
        return true;
    const print::PrintResult result = ::ImprimeEtiqueta(*m_sink, settings, ini.layout(), ticket);
    if (!result) {
        m_ctx.dialogs().error(result.message);
        return false;
    }
    CarregaCampoEtiqueta(print::labelSectionName(LabelField::placa), false);
    return true;
}

void EtiquetaLayoutEditor::bEtqSimplesClick()
{
    ImprimeEtiqueta(print::TicketLabel::teste(m_ctx.clock().now()));
}

void EtiquetaLayoutEditor::btbtnGravaEtiquetaClick()
{
    CarregaCampoEtiqueta(m_pTipoEtiqueta, true);
}

void EtiquetaLayoutEditor::btbtnLogoEtiquetaClick()
{
    if (!m_pictureDialog)
        return;
    const QString path = m_pictureDialog(this, pictureFilter());
    if (!path.isEmpty())
        edtLogoEtiqueta->setText(path);
}

void EtiquetaLayoutEditor::lblNomeEmpresaClick() { CarregaCampoEtiqueta(u"nomeempresa"_s, false); }
void EtiquetaLayoutEditor::lblEnderecoClick() { CarregaCampoEtiqueta(u"endereco"_s, false); }
void EtiquetaLayoutEditor::lblCidadeClick() { CarregaCampoEtiqueta(u"cidade"_s, false); }
void EtiquetaLayoutEditor::lblTelefoneClick() { CarregaCampoEtiqueta(u"telefone"_s, false); }
void EtiquetaLayoutEditor::lblMensagem1Click() { CarregaCampoEtiqueta(u"mensagem1"_s, false); }
void EtiquetaLayoutEditor::lblMensagem2Click() { CarregaCampoEtiqueta(u"mensagem2"_s, false); }
void EtiquetaLayoutEditor::lblCodigoBarraClick() { CarregaCampoEtiqueta(u"codigobarra"_s, false); }
void EtiquetaLayoutEditor::lblIdentificadorClick() { CarregaCampoEtiqueta(u"identificador"_s, false); }
void EtiquetaLayoutEditor::lblTicketClick() { CarregaCampoEtiqueta(u"ticket"_s, false); }
void EtiquetaLayoutEditor::lblDataEntradaClick() { CarregaCampoEtiqueta(u"dataentrada"_s, false); }
void EtiquetaLayoutEditor::lblHoraEntradaClick() { CarregaCampoEtiqueta(u"horaentrada"_s, false); }
void EtiquetaLayoutEditor::lblPlacaVeiculoClick() { CarregaCampoEtiqueta(u"placa"_s, false); }
void EtiquetaLayoutEditor::Panel3Click() { CarregaCampoEtiqueta(u"logomarca"_s, false); }
