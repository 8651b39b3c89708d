#include "core/untConfiguracoes.h"

#include "common/IniFile.h"
#include "common/Money.h"
#include "core/AppContext.h"
#include "core/print/EtiquetaLayoutEditor.h"
#include "core/untDados.h"
#include "platform/print/PortDiscovery.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/RadioGroup.h"

#include <QCameraDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMediaDevices>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Listas dos componentes de impressão, na ordem dos índices gravados.
const QStringList kModelosEtiqueta = {u"etqNenhum"_s, u"etqPpla"_s, u"etqPplb"_s, u"etqZPLII"_s, u"etqEpl2"_s};
const QStringList kDpi = {u"dpi203"_s, u"dpi300"_s, u"dpi600"_s};
const QStringList kBackFeed = {u"bfNone"_s, u"bfOn"_s, u"bfOff"_s};
const QStringList kOrigem = {u"ogNone"_s, u"ogTop"_s, u"ogBottom"_s};
const QStringList kPaginaCodigo = {u"pceNone"_s, u"pce437"_s, u"pce850"_s, u"pce852"_s,
                                   u"pce860"_s,  u"pce1250"_s, u"pce1252"_s};
const QStringList kModelosCupom = {u"ppTexto"_s,      u"ppEscPosEpson"_s, u"ppEscBematech"_s, u"ppEscDaruma"_s,
                                   u"ppEscVox"_s,     u"ppEscDiebold"_s,  u"ppEscEpsonP2"_s,  u"ppCustomPos"_s,
                                   u"ppEscPosStar"_s, u"ppEscZJiang"_s,   u"ppEscGPrinter"_s, u"ppEscDatecs"_s,
                                   u"ppExterno"_s};

// Valores iniciais das caixas da impressora de etiquetas (estação nova).
const QString kTemperaturaInicial = u"10"_s;
const QString kMargemInicial = u"10"_s;
const QString kVelocidadeInicial = u"-1"_s;

constexpr int kPathWidth = 500;   // CAMINHO_RELATORIO e CAMINHO_FOTO_CAMERA

// A roda do mouse só troca o item do combo que tem o foco: passando sobre
// os combos, ela trocava em silêncio o modelo ou a porta já escolhidos com o
// mouse, e "Salvar" gravava o item que a roda deixou.
class WheelOnlyWithFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->hasFocus()) {
                event->ignore();   // segue para o pai
                return true;
            }
        }
        return false;
    }
};

// A largura do combo não segue o item mais longo (um nome de impressora
// "RAW:..." empurraria a página para fora da janela): a lista aberta mostra
// o nome inteiro.
QComboBox* newCombo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    c->setFocusPolicy(Qt::StrongFocus);
    c->installEventFilter(new WheelOnlyWithFocus(c));
    return c;
}

QComboBox* comboList(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = newCombo(name, parent);
    c->addItems(items);
    return c;
}

QComboBox* comboEditable(const QString& name, QWidget* parent)
{
    auto* c = newCombo(name, parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* textBox(const QString& name, const QString& designText, QWidget* parent)
{
    auto* e = new QLineEdit(designText, parent);
    e->setObjectName(name);
    return e;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Linha "rótulo: controle" numa grade de duas colunas.
void addRow(QGridLayout* grid, const QString& caption, QWidget* field, QWidget* extra = nullptr)
{
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    if (extra) {
        auto* h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(extra);
        grid->addLayout(h, row, 1);
    } else {
        grid->addWidget(field, row, 1);
    }
}

// Inteiro do texto ou `fallback` (índices lidos do Etiqueta.ini).
int toIntOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

TfrmConfiguracoes::Devices TfrmConfiguracoes::systemDevices()
{
    Devices d;
    d.cameras = [] {
        QStringList names;
        for (const QCameraDevice& c : QMediaDevices::videoInputs())
            names << c.description();
        return names;
    };
    d.ports = [] { return print::discoverPorts(); };
    d.pickFolder = [](const QString& start) {
        return QFileDialog::getExistingDirectory(nullptr, QString(), start);
    };
    return d;
}

TfrmConfiguracoes::TfrmConfiguracoes(AppContext& ctx, QWidget* parent)
    : TfrmConfiguracoes(ctx, systemDevices(), parent)
{
}

TfrmConfiguracoes::TfrmConfiguracoes(AppContext& ctx, Devices devices, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_devices(std::move(devices))
{
    setObjectName(u"frmConfiguracoes"_s);
    setWindowTitle(u"Configurações do Sistema"_s);

    pgcntrlConfiguracao = new QTabWidget(this);
    pgcntrlConfiguracao->setObjectName(u"pgcntrlConfiguracao"_s);

    // --- Interface ---
    auto* tbInterface = new QWidget;
    tbInterface->setObjectName(u"tbshtInterface"_s);
    auto* gInterface = new QGridLayout(tbInterface);
    cmbbxCameraPessoa = newCombo(u"cmbbxCameraPessoa"_s, tbInterface);
    addRow(gInterface, u"Câmera Pessoa"_s, cmbbxCameraPessoa);
    rdgrpValidacaoDocumento = new RadioGroup(
        u"Validação de Documentos"_s,
        {u"Nenhuma"_s, u"RG Obrigatório"_s, u"CPF Obrigatório"_s, u"RG e CPF Obrigatório"_s}, Qt::Vertical,
        tbInterface);
    rdgrpValidacaoDocumento->setObjectName(u"rdgrpValidacaoDocumento"_s);
    rdgrpValidacaoDocumento->setItemIndex(0);
    gInterface->addWidget(rdgrpValidacaoDocumento, gInterface->rowCount(), 0, 1, 2);
    chckbxGeraIdentifcador = new QCheckBox(u"Gerar Identificador automáticamente ?"_s, tbInterface);
    chckbxGeraIdentifcador->setObjectName(u"chckbxGeraIdentifcador"_s);
    gInterface->addWidget(chckbxGeraIdentifcador, gInterface->rowCount(), 0, 1, 2);
    edtTolerancia = new NumberEdit(tbInterface);
    edtTolerancia->setObjectName(u"edtTolerancia"_s);
    edtTolerancia->setDecimals(0);
    edtTolerancia->setMaxIntegerDigits(9);   // INTEGER
    addRow(gInterface, u"Tolerância saída (minutos)"_s, edtTolerancia);
    edtCaminhoFotoCamera = textBox(u"edtCaminhoFotoCamera"_s, {}, tbInterface);
    edtCaminhoFotoCamera->setMaxLength(kPathWidth);
    BitBtn2 = button(u"BitBtn2"_s, u"..."_s, tbInterface);
    addRow(gInterface, u"Caminho fotos câmera"_s, edtCaminhoFotoCamera, BitBtn2);
    gInterface->setRowStretch(gInterface->rowCount(), 1);
    pgcntrlConfiguracao->addTab(tbInterface, u"Interface"_s);

    // --- Impressora ---
    auto* tbImpressora = new QWidget;
    tbImpressora->setObjectName(u"tbshtImpressora"_s);
    auto* vImpressora = new QVBoxLayout(tbImpressora);
    auto* gRelatorio = new QGridLayout;
    edtCaminhoRelatorio = textBox(u"edtCaminhoRelatorio"_s, {}, tbImpressora);
    edtCaminhoRelatorio->setMaxLength(kPathWidth);
    btbtnCaminhoRelatorio = button(u"btbtnCaminhoRelatorio"_s, u"..."_s, tbImpressora);
    addRow(gRelatorio, u"Caminho relatórios"_s, edtCaminhoRelatorio, btbtnCaminhoRelatorio);
    vImpressora->addLayout(gRelatorio);
    auto* grpCupom = new QGroupBox(u"Impressora de Cupom"_s, tbImpressora);
    grpCupom->setObjectName(u"grpbxImpressoraCupom"_s);
    auto* gCupom = new QGridLayout(grpCupom);
    cmbbxImpressoraCupom = comboEditable(u"cmbbxImpressoraCupom"_s, grpCupom);
    addRow(gCupom, u"Impressora"_s, cmbbxImpressoraCupom);
    cmbbxModeloCupom = comboList(u"cmbbxModeloCupom"_s, {}, grpCupom);
    addRow(gCupom, u"Modelo"_s, cmbbxModeloCupom);
    edtAvancoCupom = textBox(u"edtAvancoCupom"_s, u"0"_s, grpCupom);
    addRow(gCupom, u"Avanço cupom"_s, edtAvancoCupom);
    vImpressora->addWidget(grpCupom);
    vImpressora->addStretch(1);
    pgcntrlConfiguracao->addTab(tbImpressora, u"Impressora"_s);

    // --- Etiqueta ---
    // A impressora em cima, em duas colunas, e o desenho da etiqueta embaixo:
    // a página inteira cabe na janela de 630 × 634, sem rolar.
    auto* tbEtiqueta = new QWidget;
    tbEtiqueta->setObjectName(u"tbshtEtiqueta"_s);
    auto* vEtiqueta = new QVBoxLayout(tbEtiqueta);
    vEtiqueta->setContentsMargins(4, 4, 4, 4);
    vEtiqueta->setSpacing(4);
    auto* grpImpressora = new QGroupBox(u"Configurações da Impressora (Medidas em milimetros)"_s, tbEtiqueta);
    grpImpressora->setObjectName(u"grpbxImpressoraEtiqueta"_s);
    auto* gEtq = new QGridLayout(grpImpressora);
    gEtq->setVerticalSpacing(4);
    gEtq->setColumnStretch(1, 1);
    gEtq->setColumnStretch(3, 1);
    // Rótulo e controle na linha `row`, na metade `half` (0 esquerda, 1 direita).
    const auto put = [gEtq](int row, int half, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, field->parentWidget());
        label->setBuddy(field);
        gEtq->addWidget(label, row, half * 2);
        gEtq->addWidget(field, row, half * 2 + 1);
    };
    cbPorta = comboEditable(u"cbPorta"_s, grpImpressora);
    put(0, 0, u"Porta:"_s, cbPorta);
    cbModelo = comboList(u"cbModelo"_s, {}, grpImpressora);
    put(0, 1, u"Modelo:"_s, cbModelo);
    eTemperatura = textBox(u"eTemperatura"_s, kTemperaturaInicial, grpImpressora);
    put(1, 0, u"Temperatura:"_s, eTemperatura);
    cbDPI = comboList(u"cbDPI"_s, {}, grpImpressora);
    put(1, 1, u"DPI Impressora:"_s, cbDPI);
    eMargemEsquerda = textBox(u"eMargemEsquerda"_s, kMargemInicial, grpImpressora);
    put(2, 0, u"Margem Esquerda"_s, eMargemEsquerda);
    eVelocidade = textBox(u"eVelocidade"_s, kVelocidadeInicial, grpImpressora);
    eVelocidade->setToolTip(u"Utilize '-1' para usar velocidade padrão da impressora"_s);
    put(2, 1, u"Velocidade:"_s, eVelocidade);
    eAvanco = textBox(u"eAvanco"_s, {}, grpImpressora);
    put(3, 0, u"Avanço Etq:"_s, eAvanco);
    cbBackFeed = comboList(u"cbBackFeed"_s, {}, grpImpressora);
    put(3, 1, u"BackFeed:"_s, cbBackFeed);
    cbxPagCodigo = comboList(u"cbxPagCodigo"_s, {}, grpImpressora);
    put(4, 0, u"Página de Código"_s, cbxPagCodigo);
    cbOrigem = comboList(u"cbOrigem"_s, {}, grpImpressora);
    put(4, 1, u"Origem:"_s, cbOrigem);
    ckMemoria = new QCheckBox(u"Limpar Memória"_s, grpImpressora);
    ckMemoria->setObjectName(u"ckMemoria"_s);
    ckMemoria->setChecked(true);
    gEtq->addWidget(ckMemoria, 5, 1);
    auto* grpTeste = new QGroupBox(u"Teste de Impressão"_s, grpImpressora);
    grpTeste->setObjectName(u"grpbxTesteImpressao"_s);
    auto* gTeste = new QGridLayout(grpTeste);
    gTeste->setContentsMargins(6, 2, 6, 4);
    eCopias = textBox(u"eCopias"_s, u"1"_s, grpTeste);
    bEtqSimples = button(u"bEtqSimples"_s, u"Imprimir"_s, grpTeste);
    addRow(gTeste, u"Nº Copias"_s, eCopias, bEtqSimples);
    gEtq->addWidget(grpTeste, 5, 2, 1, 2);
    edtMensagem1 = textBox(u"edtMensagem1"_s, {}, grpImpressora);
    edtMensagem2 = textBox(u"edtMensagem2"_s, {}, grpImpressora);
    for (const auto& [row, text, box] : {std::tuple{6, u"Mensagem 1"_s, edtMensagem1}, {7, u"Mensagem 2"_s, edtMensagem2}}) {
        auto* label = new QLabel(text, grpImpressora);
        label->setBuddy(box);
        gEtq->addWidget(label, row, 0);
        gEtq->addWidget(box, row, 1, 1, 3);
    }
    vEtiqueta->addWidget(grpImpressora);
    // Editor do desenho da etiqueta: as seções de cada campo são gravadas por
    // ele, uma de cada vez, nunca pelo "Salvar" desta janela.
    gbImpressao = new EtiquetaLayoutEditor(m_ctx, m_ctx.printSink(), tbEtiqueta);
    btbtnGravaEtiqueta = gbImpressao->findChild<QPushButton*>(u"btbtnGravaEtiqueta"_s);
    // A etiqueta de teste usa a impressora como está nas caixas e as cópias de "Nº Copias".
    gbImpressao->setPrinterSettings([this] { return EtiquetaIni::toLabelSettings(labelKeys(), eCopias->text()); });
    connect(bEtqSimples, &QPushButton::clicked, gbImpressao, &EtiquetaLayoutEditor::bEtqSimplesClick);
    vEtiqueta->addWidget(gbImpressao, 1);
    pgcntrlConfiguracao->addTab(tbEtiqueta, u"Etiqueta"_s);

    // --- Multa e Juros ---
    auto* tbMulta = new QWidget;
    tbMulta->setObjectName(u"tbshtMultaJuros"_s);
    auto* gMulta = new QGridLayout(tbMulta);
    // Quatro casas: 0,033 % ao dia não pode virar 0,03 %.
    edtMulta = new NumberEdit(tbMulta);
    edtMulta->setObjectName(u"edtMulta"_s);
    edtJurosDia = new NumberEdit(tbMulta);
    edtJurosDia->setObjectName(u"edtJurosDia"_s);
    for (NumberEdit* e : {edtMulta, edtJurosDia}) {
        e->setDecimals(4);
        e->setDisplayDecimals(2);
        e->setDisplayPrefix(u"% "_s);
    }
    addRow(gMulta, u"Multa"_s, edtMulta);
    addRow(gMulta, u"Juros ao dia"_s, edtJurosDia);
    gMulta->setRowStretch(gMulta->rowCount(), 1);
    pgcntrlConfiguracao->addTab(tbMulta, u"Multa e Juros"_s);

    // --- rodapé ---
    BitBtn1 = button(u"BitBtn1"_s, u"Salvar"_s, this);
    BitBtn7 = button(u"BitBtn7"_s, u"Sair"_s, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn7);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pgcntrlConfiguracao, 1);
    layout->addLayout(bottom);

    // Só a escolha do usuário: a leitura do arquivo muda o modelo sem isto.
    connect(cbModelo, &QComboBox::activated, this, &TfrmConfiguracoes::cbModeloChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmConfiguracoes::BitBtn1Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TfrmConfiguracoes::BitBtn7Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmConfiguracoes::BitBtn2Click);
    connect(btbtnCaminhoRelatorio, &QPushButton::clicked, this, &TfrmConfiguracoes::btbtnCaminhoRelatorioClick);

    FormCreate();
    EnterAsTab::install(this);
}

TfrmConfiguracoes::~TfrmConfiguracoes() = default;

QString TfrmConfiguracoes::etiquetaIniPath() const
{
    return m_ctx.dados().programDir() + u"/Etiqueta.ini"_s;
}

QString TfrmConfiguracoes::semRegistroText()
{
    return u"Registro de configuração não encontrado no banco de dados! Somente as configurações desta "
           u"estação foram gravadas. Tecle <ENTER>."_s;
}

QString TfrmConfiguracoes::arquivoNaoGravadoText(const QString& arquivo)
{
    return u"Não foi possível gravar o arquivo "_s + arquivo
           + u"! Verifique as permissões da pasta do programa."_s;
}

void TfrmConfiguracoes::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        m_ctx.dialogs().error(e.text());
    } catch (const std::exception& e) {
        m_ctx.dialogs().error(QString::fromUtf8(e.what()));
    }
}

void TfrmConfiguracoes::FormCreate()
{
    const std::pair<QComboBox*, const QStringList*> lists[] = {
        {cbModelo, &kModelosEtiqueta}, {cbDPI, &kDpi}, {cbBackFeed, &kBackFeed},
        {cbOrigem, &kOrigem}, {cbxPagCodigo, &kPaginaCodigo}, {cmbbxModeloCupom, &kModelosCupom},
    };
    for (const auto& [combo, items] : lists) {
        combo->clear();
        combo->addItems(*items);
    }
    const QStringList ports = m_devices.ports ? m_devices.ports() : QStringList();
    cbPorta->clear();
    cbPorta->addItems(ports);
    cmbbxImpressoraCupom->clear();
    cmbbxImpressoraCupom->addItems(ports);

    cbxPagCodigo->setCurrentIndex(2);
    cbDPI->setCurrentIndex(0);
    cbModelo->setCurrentIndex(1);
    cbPorta->setCurrentIndex(0);
    cmbbxImpressoraCupom->setCurrentIndex(0);

    const int aberto = m_ctx.dados().ModuloAtualAberto;
    m_modulo = aberto > 0 ? aberto : kModulo;
    move(0, 0);
    resize(630, 634);
    pgcntrlConfiguracao->setCurrentIndex(0);

    cmbbxCameraPessoa->clear();
    cmbbxCameraPessoa->addItems(m_devices.cameras ? m_devices.cameras() : QStringList());
    cmbbxCameraPessoa->setCurrentIndex(-1);   // nenhuma escolhida até a leitura do Data.ini

    guarded([this] { CarregaDados(); });
}

void TfrmConfiguracoes::CarregaDados()
{
    const std::optional<db::Row> row = m_ctx.db().selectOne(
        u"SELECT ID_REGISTRO, VALIDACAO_DOC, CAMINHO_RELATORIO, MULTA, JUROS, GERA_IDENTIFICADOR_AUTOMATICO, "
        u"TEMPO_MAXIMO_SAIDA_TICKET, CAMINHO_FOTO_CAMERA FROM CONFIGURACAO ORDER BY ID_REGISTRO"_s);
    const auto value = [&row](QStringView column) { return row ? row->value(column) : QVariant(); };

    m_pIDRegistro = row ? row->text(u"ID_REGISTRO") : QString();
    edtMulta->setValue(Money::fromDb(value(u"MULTA"), 4));
    edtJurosDia->setValue(Money::fromDb(value(u"JUROS"), 4));
    edtTolerancia->setValue(Money::fromDb(value(u"TEMPO_MAXIMO_SAIDA_TICKET"), 4));
    chckbxGeraIdentifcador->setChecked(value(u"GERA_IDENTIFICADOR_AUTOMATICO").toInt() == 1);
    // Um índice fora da lista é ignorado (o grupo fica como estava).
    if (const int doc = value(u"VALIDACAO_DOC").toInt(); doc >= 0 && doc < rdgrpValidacaoDocumento->count())
        rdgrpValidacaoDocumento->setItemIndex(doc);

    const IniFile dataIni(m_ctx.dados().dataIniPath());
    bool ok = false;
    const int camera = dataIni.read(u"CAMERA", u"camera_pessoa").trimmed().toInt(&ok);
    if (ok)
        cmbbxCameraPessoa->setCurrentIndex(camera);

    edtCaminhoRelatorio->setText(value(u"CAMINHO_RELATORIO").toString());
    edtCaminhoFotoCamera->setText(value(u"CAMINHO_FOTO_CAMERA").toString());

    const IniFile etq(etiquetaIniPath());
    const auto imp = [&etq](QStringView key) { return etq.read(u"IMPRESSORA", key); };
    cmbbxImpressoraCupom->setEditText(imp(u"imp_cupom"));
    edtAvancoCupom->setText(imp(u"avanco_cupom"));
    cmbbxModeloCupom->setCurrentIndex(toIntOr(imp(u"imp_modelo_cupom"), 0));

    const auto cfg = [&etq](QStringView key) { return etq.read(u"CONFIGURACAO", key); };
    // Uma chave que o arquivo não tem (estação nova) mostra o valor inicial
    // da caixa; uma chave gravada vazia fica vazia.
    const auto cfgOr = [&etq](QStringView key, const QString& inicial) {
        return etq.find(u"CONFIGURACAO", key).value_or(inicial);
    };
    cbPorta->setEditText(cfg(u"porta"));
    eTemperatura->setText(cfgOr(u"temperatura", kTemperaturaInicial));
    eMargemEsquerda->setText(cfgOr(u"margem", kMargemInicial));
    eAvanco->setText(cfg(u"avanco"));
    cbxPagCodigo->setCurrentIndex(toIntOr(cfg(u"paginacodigo"), 0));
    ckMemoria->setChecked(cfgOr(u"memoria", u"S"_s) == u"S");
    cbModelo->setCurrentIndex(toIntOr(cfg(u"modelo"), 0));
    cbDPI->setCurrentIndex(toIntOr(cfg(u"dpi"), 0));
    cbBackFeed->setCurrentIndex(toIntOr(cfg(u"backfeed"), 0));
    cbOrigem->setCurrentIndex(toIntOr(cfg(u"origem"), 0));
    eVelocidade->setText(cfgOr(u"velocidade", kVelocidadeInicial));
    edtMensagem1->setText(cfg(u"mensagem1"));
    edtMensagem2->setText(cfg(u"mensagem2"));
}

void TfrmConfiguracoes::BitBtn1Click()
{
    guarded([this] { salvar(); });
}

EtiquetaIni::Label TfrmConfiguracoes::labelKeys() const
{
    EtiquetaIni::Label k;
    k.porta = cbPorta->currentText();
    k.modelo = QString::number(cbModelo->currentIndex());
    k.temperatura = eTemperatura->text();
    k.velocidade = eVelocidade->text();
    k.dpi = QString::number(cbDPI->currentIndex());
    k.backfeed = QString::number(cbBackFeed->currentIndex());
    k.origem = QString::number(cbOrigem->currentIndex());
    k.paginacodigo = QString::number(cbxPagCodigo->currentIndex());
    k.margem = eMargemEsquerda->text();
    k.avanco = eAvanco->text();
    k.memoria = ckMemoria->isChecked() ? u"S"_s : u"N"_s;
    k.mensagem1 = edtMensagem1->text();
    k.mensagem2 = edtMensagem2->text();
    return k;
}

void TfrmConfiguracoes::salvar()
{
    TDados& dados = m_ctx.dados();
    bool idOk = false;
    const int id = m_pIDRegistro.toInt(&idOk);

    // 1. A linha compartilhada. Um erro do banco para aqui: nada dos arquivos é gravado.
    const int updated = m_ctx.db().action([&](db::Transaction& tx) {
        return tx.exec(
            u"UPDATE CONFIGURACAO SET VALIDACAO_DOC = :VALIDACAO_DOC, CAMINHO_RELATORIO = :CAMINHO_RELATORIO, "
            u"MULTA = :MULTA, JUROS = :JUROS, GERA_IDENTIFICADOR_AUTOMATICO = :GERA_IDENTIFICADOR_AUTOMATICO, "
            u"TEMPO_MAXIMO_SAIDA_TICKET = :TEMPO_MAXIMO_SAIDA_TICKET, CAMINHO_FOTO_CAMERA = :CAMINHO_FOTO_CAMERA "
            u"WHERE ID_REGISTRO = :ID_REGISTRO"_s,
            {{u"VALIDACAO_DOC"_s, rdgrpValidacaoDocumento->itemIndex()},
             {u"CAMINHO_RELATORIO"_s, edtCaminhoRelatorio->text()},
             {u"MULTA"_s, edtMulta->value().bind4()},
             {u"JUROS"_s, edtJurosDia->value().bind4()},
             {u"GERA_IDENTIFICADOR_AUTOMATICO"_s, chckbxGeraIdentifcador->isChecked() ? 1 : 0},
             {u"TEMPO_MAXIMO_SAIDA_TICKET"_s, int(edtTolerancia->wholeValue())},
             {u"CAMINHO_FOTO_CAMERA"_s, edtCaminhoFotoCamera->text()},
             {u"ID_REGISTRO"_s, idOk ? QVariant(id) : db::null<int>()}});
    });

    // 2. A webcam desta instalação (o Data.ini guarda a senha: só o dono lê).
    IniFile dataIni(dados.dataIniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool dataOk =
        dataIni.write(u"CAMERA", u"camera_pessoa", QString::number(cmbbxCameraPessoa->currentIndex()));

    // 3. Sessão desta estação.
    dados.CaminhoRelatorio = edtCaminhoRelatorio->text();
    dados.pGeraIdentificadorAutomatico = chckbxGeraIdentifcador->isChecked() ? u"S"_s : u"N"_s;

    // 4 e 5. Impressoras desta estação, cada seção numa troca só do arquivo.
    IniFile etq(etiquetaIniPath());
    const bool impOk = etq.write(u"IMPRESSORA", IniFile::Entries{
        {u"imp_cupom"_s, cmbbxImpressoraCupom->currentText()},
        {u"avanco_cupom"_s, edtAvancoCupom->text()},
        {u"imp_modelo_cupom"_s, QString::number(cmbbxModeloCupom->currentIndex())},
    });
    EtiquetaIni etiqueta(etiquetaIniPath());
    bool cfgOk = etiqueta.writeLabel(labelKeys());
    // Uma impressora de etiquetas sem desenho não imprime ticket nenhum: o
    // desenho que falta (ou o padrão de outra linguagem) vira o padrão do modelo.
    if (cfgOk && !cbPorta->currentText().trimmed().isEmpty() && cbModelo->currentIndex() > 0)
        cfgOk = etiqueta.ensureLayoutFor(print::LabelModel(cbModelo->currentIndex()));

    // 6. Sucesso só quando tudo foi mesmo gravado.
    Dialogs& dialogs = m_ctx.dialogs();
    if (!dataOk)
        dialogs.info(arquivoNaoGravadoText(u"Data.ini"_s));
    if (!impOk || !cfgOk)
        dialogs.info(arquivoNaoGravadoText(u"Etiqueta.ini"_s));
    if (!dataOk || !impOk || !cfgOk)
        return;
    if (updated != 1) {
        dialogs.info(semRegistroText());
        return;
    }
    dialogs.info(u"Gravação realizada com sucesso! Tecle <ENTER>."_s);
}

void TfrmConfiguracoes::cbModeloChange(int index)
{
    // O avanço da etiqueta só vale para o PPLA. A impressora de etiquetas só
    // fica ativa durante uma impressão (a porta abre e fecha em cada
    // etiqueta), então a troca de modelo não encontra nada ativo.
    eAvanco->setEnabled(index == int(print::LabelModel::etqPpla));
}

void TfrmConfiguracoes::BitBtn7Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TfrmConfiguracoes::BitBtn2Click()
{
    escolherPasta(edtCaminhoFotoCamera);
}

void TfrmConfiguracoes::btbtnCaminhoRelatorioClick()
{
    escolherPasta(edtCaminhoRelatorio);
}

void TfrmConfiguracoes::escolherPasta(QLineEdit* box)
{
    if (!m_devices.pickFolder)
        return;
    const QString start = box->text().isEmpty() ? m_ctx.dados().programDir() : box->text();
    const QString chosen = m_devices.pickFolder(start);
    if (!chosen.isEmpty())
        box->setText(chosen);
}

void TfrmConfiguracoes::FormShow()
{
    btbtnGravaEtiqueta->setEnabled(false);
}

void TfrmConfiguracoes::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
