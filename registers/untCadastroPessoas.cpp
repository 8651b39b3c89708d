#include "registers/untCadastroPessoas.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "core/WindowOpener.h"
#include "core/untDados.h"
#include "platform/media/PhotoCamera.h"
#include "platform/widgets/Dialogs.h"
#include "registers/DateBox.h"
#include "registers/RegisterFields.h"
#include "registers/untServicosPessoa.h"
#include "registers/untVeiculosPessoa.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QImageWriter>
#include <QPixmap>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCrachaDuplicado = u"Crachá já cadastrado para outra pessoa! Tecle <ENTER>."_s;
const QString kCPF = u"Informe o CPF corretamente."_s;
const QString kRG = u"Informe o RG corretamente."_s;
constexpr int kModuloContas = 13;

}  // namespace

const reg::RegisterSpec& TfrmCadastroPessoas::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroPessoas"_s,
        .caption = u"Cadastro de Pessoas"_s,
        .pageCaption = u"Dados Pessoais "_s,
        .module = 1,
        .size = {840, 590},
        .table = u"PESSOA"_s,
        .key = u"ID_PESSOA"_s,
        .order = u"NOME"_s,
        .audit = true,
        .navigation = false,
        .searchPreset = &SearchPresets::pessoasCadastro,
        .fields = {
            {.name = u"edtNome"_s, .label = u"Nome *"_s, .column = u"NOME"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = u"Informe o nome corretamente."_s},
            {.name = u"edtCracha1"_s, .label = u"Crachá *"_s, .column = u"CRACHA"_s,
             .kind = reg::Text{.maxLen = 20, .digitsOnly = true}, .required = u"Informe o crachá corretamente."_s,
             .width = 160},
            {.name = u"cmbbxAtivo"_s, .column = u"ATIVO"_s,
             .kind = reg::IndexCombo{.items = {u"Bloqueado"_s, u"Ativo"_s, u"Livre"_s, u"Desligado"_s}, .cleared = 1},
             .sameRow = true, .width = 120},
            {.name = u"cmbbxClassificacao"_s, .label = u"Classificação"_s, .column = u"ID_CLASSIFICACAO"_s,
             .kind = reg::Lookup{.table = u"CLASSIFICACAO_PESSOA"_s, .key = u"ID"_s, .display = u"DESCRICAO"_s,
                                 .order = u"DESCRICAO"_s},
             .sameRow = true, .width = 230},
            {.name = u"edtObs"_s, .label = u"Observações"_s, .column = u"OBS_PESSOA"_s,
             .kind = reg::Memo{.maxLen = 1000}},
            {.name = u"edtCPF"_s, .label = u"CPF"_s, .column = u"CPF"_s,
             .kind = reg::Text{.maxLen = 20, .digitsOnly = true}, .group = u"Documentos"_s, .width = 200},
            {.name = u"edtRG"_s, .label = u"RG"_s, .column = u"RG"_s, .kind = reg::Text{.maxLen = 20},
             .group = u"Documentos"_s, .sameRow = true, .width = 200},
            {.name = u"edtSSP"_s, .label = u"SSP"_s, .column = u"SSP_RG"_s, .kind = reg::Text{.maxLen = 20},
             .group = u"Documentos"_s, .sameRow = true, .width = 150},
            {.name = u"edtEndereco"_s, .label = u"Rua"_s, .column = u"ENDERECO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .group = u"Endereço"_s},
            {.name = u"edtNumero"_s, .label = u"Nº"_s, .column = u"NUMERO"_s, .kind = reg::Text{.maxLen = 20},
             .group = u"Endereço"_s, .sameRow = true, .width = 100},
            {.name = u"edtComplemento"_s, .label = u"Complemento"_s, .column = u"COMPLEMENTO"_s,
             .kind = reg::Text{.maxLen = 20}, .group = u"Endereço"_s, .sameRow = true, .width = 150},
            {.name = u"edtBairro"_s, .label = u"Bairro"_s, .column = u"BAIRRO"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}, .group = u"Endereço"_s},
            {.name = u"edtCep"_s, .label = u"CEP"_s, .column = u"CEP"_s, .kind = reg::Text{.maxLen = 9},
             .group = u"Endereço"_s, .sameRow = true, .width = 100},
            {.name = u"edtCidade"_s, .label = u"Cidade"_s, .column = u"CIDADE"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}, .group = u"Endereço"_s, .sameRow = true},
            // Só para ver: grava de volta o que mostra.
            {.name = u"edtUF"_s, .label = u"UF"_s, .column = u"UF"_s, .kind = reg::Text{.maxLen = 2},
             .readOnly = true, .tabStop = false, .group = u"Endereço"_s, .sameRow = true, .width = 50},
            {.name = u"edtEmail"_s, .label = u"E-Mail"_s, .column = u"EMAIL"_s, .kind = reg::Text{.maxLen = 100},
             .group = u"Outras Informações"_s},
            {.name = u"edtTelefone"_s, .label = u"Telefone"_s, .column = u"TELEFONE"_s,
             .kind = reg::Text{.maxLen = 50}, .group = u"Outras Informações"_s, .sameRow = true, .width = 180},
            {.name = u"edtCelular"_s, .label = u"Celular"_s, .column = u"CELULAR"_s, .kind = reg::Text{.maxLen = 50},
             .group = u"Outras Informações"_s, .sameRow = true, .width = 180},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
        .stamps = {{.column = u"DT_CADASTRO"_s, .write = reg::Write::InsertOnly}},
        // As contas a receber da pessoa ficariam sem dono.
        .references = {{.table = u"CONTA_RECEBER"_s, .column = u"PESSOA_ID"_s, .what = u"contas a receber"_s}},
        .afterDelete = reg::AfterDelete::EmptyForm,
        .focusRequired = true,
    };
    return spec;
}

TfrmCadastroPessoas::TfrmCadastroPessoas(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtNome(qobject_cast<QLineEdit*>(editor(u"edtNome"))),
      edtCracha1(qobject_cast<QLineEdit*>(editor(u"edtCracha1"))),
      edtCPF(qobject_cast<QLineEdit*>(editor(u"edtCPF"))),
      edtRG(qobject_cast<QLineEdit*>(editor(u"edtRG")))
{
    auto* foot = new QLabel(u"* Campos obrigatórios"_s, page());
    foot->setObjectName(u"lblCamposObrigatorios"_s);
    auto* opcoes = new QLabel(u"Outras Opções"_s, page());
    opcoes->setObjectName(u"lblOutrasOpcoes"_s);
    btbtnContas = new QPushButton(u"Ver Contas"_s, page());
    btbtnContas->setObjectName(u"btbtnContas"_s);
    btbtnContas->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(opcoes);
    row->addWidget(btbtnContas);
    row->addStretch(1);
    auto* pageLayout = qobject_cast<QBoxLayout*>(page()->layout());
    pageLayout->insertLayout(pageLayout->count() - 1, row);   // antes do espaço do fim
    pageLayout->addWidget(foot);
    auto dateBox = [this](const QString& name, const QString& caption, QHBoxLayout* line, QWidget* owner = nullptr,
                          bool comHora = false) {
        if (!owner)
            owner = page();
        auto* col = new QVBoxLayout;
        auto* l = new QLabel(caption, owner);
        l->setObjectName(u"lbl"_s + name.mid(6));   // "dtedtValidadeFim" -> "lblValidadeFim"
        auto* e = new DateBox(comHora, owner);
        e->setObjectName(name);
        e->setFixedWidth(comHora ? 210 : 150);
        col->addWidget(l);
        col->addWidget(e);
        line->addLayout(col);
        return e;
    };
    auto* datas = new QHBoxLayout;
    dtedtDataCadastro = dateBox(u"dtedtDataCadastro"_s, u"Data Cadastro"_s, datas);
    dtedtDataCadastro->setReadOnly(true);
    dtedtDataCadastro->setFocusPolicy(Qt::NoFocus);
    // Só mostra a data, sem os botões: mais estreita, para a linha das datas
    // caber ao lado da foto na janela de 840 de largura.
    dtedtDataCadastro->setFixedWidth(100);
    dtedtValidadeInicio = dateBox(u"dtedtValidadeInicio"_s, u"Validade Início"_s, datas, nullptr, true);
    dtedtValidadeFim = dateBox(u"dtedtValidadeFim"_s, u"Validade Fim"_s, datas, nullptr, true);
    datas->addStretch(1);
    pageLayout->insertLayout(pageLayout->count() - 2, datas);

    // Segunda página: documentos, endereço e outras informações.
    m_documentos = new QWidget(pageControl());
    m_documentos->setObjectName(u"tbshtDocumentos"_s);
    auto* docLayout = new QVBoxLayout(m_documentos);
    for (const QString& grupo : {u"grpbxDocumentos"_s, u"grpbxEndereco"_s, u"grpbxOutrasInformacoes"_s})
        if (auto* box = page()->findChild<QGroupBox*>(grupo)) {
            docLayout->addWidget(box);
            if (grupo == u"grpbxDocumentos"_s) {
                box->setTitle(QString());
                auto* exp = new QHBoxLayout;
                dtedtDataExpedicao = dateBox(u"dtedtDataExpedicao"_s, u"Data Expedição"_s, exp, m_documentos);
                exp->addStretch(1);
                docLayout->addLayout(exp);
            }
        }
    if (!dtedtDataExpedicao) {
        auto* exp = new QHBoxLayout;
        dtedtDataExpedicao = dateBox(u"dtedtDataExpedicao"_s, u"Data Expedição"_s, exp, m_documentos);
        docLayout->addLayout(exp);
    }
    docLayout->addStretch(1);
    pageControl()->addTab(m_documentos, u"Documentos"_s);
    QWidget::setTabOrder(editor(u"edtAlteradoPor"), dtedtValidadeInicio);
    QWidget::setTabOrder(dtedtValidadeInicio, dtedtValidadeFim);
    QWidget::setTabOrder(dtedtValidadeFim, dtedtDataExpedicao);
    QWidget::setTabOrder(dtedtDataExpedicao, btbtnContas);
    connect(btbtnContas, &QPushButton::clicked, this, &TfrmCadastroPessoas::btbtnContasClick);

    addLeaveCheck(edtCracha1, [this] { return edtCracha1Exit(); });
    montaVinculos();
    montaFoto();
}

TfrmCadastroPessoas::~TfrmCadastroPessoas() = default;

std::optional<QString> TfrmCadastroPessoas::NormalizaCracha(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == u'0')
        ++i;
    return t.mid(i);
}

bool TfrmCadastroPessoas::exigeRG(const QVariant& v)
{
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toInt(&ok);
    return ok && (n == 1 || n == 3);
}

bool TfrmCadastroPessoas::exigeCPF(const QVariant& v)
{
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toInt(&ok);
    return ok && (n == 2 || n == 3);
}

QLabel* TfrmCadastroPessoas::labelOf(QStringView editorName) const
{
    for (const auto& e : editors())
        if (e->field().name == editorName)
            return e->label();
    return nullptr;
}

void TfrmCadastroPessoas::leValidacaoDoc()
{
    QVariant v;
    if (const std::optional<db::Row> r =
            ctx().db().selectOne(u"SELECT VALIDACAO_DOC FROM CONFIGURACAO WHERE ID_REGISTRO = 1"_s))
        v = r->value(u"VALIDACAO_DOC");
    m_rgObrigatorio = exigeRG(v);
    m_cpfObrigatorio = exigeCPF(v);
    if (QLabel* l = labelOf(u"edtRG"))
        l->setText(m_rgObrigatorio ? u"RG *"_s : u"RG"_s);
    if (QLabel* l = labelOf(u"edtCPF"))
        l->setText(m_cpfObrigatorio ? u"CPF *"_s : u"CPF"_s);
    m_docLido = true;
}

void TfrmCadastroPessoas::showEvent(QShowEvent* event)
{
    if (!m_docLido)
        leValidacaoDoc();
    RegisterWindow::showEvent(event);
}

bool TfrmCadastroPessoas::edtCracha1Exit()
{
    const QString texto = edtCracha1->text();
    if (texto.trimmed().isEmpty())
        return true;
    const std::optional<QString> cracha = NormalizaCracha(texto);
    if (!cracha) {
        ctx().dialogs().error(u"'%1' não é um número válido."_s.arg(texto));
        edtCracha1->setFocus();
        return false;
    }
    if (*cracha != texto)
        edtCracha1->setText(*cracha);
    QString sql = u"SELECT FIRST 1 ID_PESSOA FROM PESSOA WHERE CRACHA = :CRACHA"_s;
    db::Binds binds{{u"CRACHA"_s, *cracha}};
    if (key()) {
        sql += u" AND ID_PESSOA <> :ID"_s;
        binds.push_back({u"ID"_s, *key()});
    }
    if (!ctx().db().select(sql, binds).empty()) {
        ctx().dialogs().info(kCrachaDuplicado);
        edtCracha1->clear();
        edtCracha1->setFocus();
        return false;
    }
    return true;
}

void TfrmCadastroPessoas::loadExtras(const db::Row& row)
{
    auto data = [&](QStringView col) {
        const QVariant v = row.value(col);
        if (v.isNull())
            return std::optional<QDateTime>();
        return std::optional<QDateTime>(v.typeId() == QMetaType::QDate ? naiveDateTime(v.toDate()) : v.toDateTime());
    };
    dtedtDataCadastro->setValue(data(u"DT_CADASTRO"));
    dtedtValidadeInicio->setValue(data(u"VALIDADE_DATA_INI"));
    dtedtValidadeFim->setValue(data(u"VALIDADE_DATA_FIM"));
    dtedtDataExpedicao->setValue(data(u"DT_EXPEDICAO_RG"));

    memVeiculo.clear();
    memServico.clear();
    carregaFoto(row);
    if (!key())
        return;
    const db::Binds id{{u"ID"_s, *key()}};
    for (const db::Row& r : ctx().db().select(
             u"SELECT PESSOA_VEICULO.VEICULO_ID, VEICULO.PLACA, VEICULO.MARCA, VEICULO.MODELO"
             " FROM PESSOA_VEICULO LEFT JOIN VEICULO ON VEICULO.ID = PESSOA_VEICULO.VEICULO_ID"
             " WHERE PESSOA_VEICULO.PESSOA_ID = :ID ORDER BY VEICULO.PLACA"_s,
             id))
        memVeiculo.push_back({r.toInt64(u"VEICULO_ID"), r.text(u"PLACA"), r.text(u"MARCA"), r.text(u"MODELO")});
    for (const db::Row& r : ctx().db().select(
             u"SELECT PESSOA_SERVICO.*, SERVICO.DESCRICAO AS DESCRICAO_SERVICO"
             " FROM PESSOA_SERVICO LEFT JOIN SERVICO ON SERVICO.ID = PESSOA_SERVICO.SERVICO_ID"
             " WHERE PESSOA_SERVICO.PESSOA_ID = :ID ORDER BY SERVICO.DESCRICAO"_s,
             id)) {
        PessoaServico s;
        s.servicoId = r.toInt64(u"SERVICO_ID");
        s.pessoaId = r.toInt64(u"PESSOA_ID");
        s.dataInicio = r.value(u"DATA_INICIO").toDate();
        s.usarValoresEspeciais = r.toInt(u"USA_VALORES_ESPECIAIS");
        s.valor = r.value(u"VALOR").toDouble();
        s.bloquearAcesso = r.toInt(u"BLOQUEAR_ACESSO");
        if (!r.isNull(u"BLOQUEAR_TOLERANCIA"))
            s.bloquearTolerancia = r.toInt(u"BLOQUEAR_TOLERANCIA");
        s.diaVencimento = r.toInt(u"DIA_VENCIMENTO");
        s.descricao = r.text(u"DESCRICAO_SERVICO");
        s.intervaloInicio = r.value(u"INTERVALO_INICIO").toTime();
        s.intervaloFim = r.value(u"INTERVALO_FIM").toTime();
        memServico.push_back(s);
    }
}

void TfrmCadastroPessoas::clearExtras()
{
    limpaFoto();
    pageControl()->setCurrentIndex(0);
    dtedtDataCadastro->setDate(ctx().clock().today());
    dtedtValidadeInicio->clear();
    dtedtValidadeFim->clear();
    dtedtDataExpedicao->clear();
    memVeiculo.clear();
    memServico.clear();
}

// Depois do nome e do crachá: os documentos que a configuração exige.
bool TfrmCadastroPessoas::prepareSave()
{
    if (m_cpfObrigatorio && edtCPF->text().isEmpty()) {
        pageControl()->setCurrentWidget(m_documentos);
        ctx().dialogs().info(kCPF);
        edtCPF->setFocus();
        return false;
    }
    if (m_rgObrigatorio && edtRG->text().isEmpty()) {
        pageControl()->setCurrentWidget(m_documentos);
        ctx().dialogs().info(kRG);
        edtRG->setFocus();
        return false;
    }
    return true;
}

void TfrmCadastroPessoas::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    tx.exec(u"UPDATE PESSOA SET DT_EXPEDICAO_RG = :EXP, VALIDADE_DATA_INI = :INI, VALIDADE_DATA_FIM = :FIM"
            " WHERE ID_PESSOA = :ID"_s,
            {{u"EXP"_s, dtedtDataExpedicao->bindValue()},
             {u"INI"_s, dtedtValidadeInicio->bindValue()},
             {u"FIM"_s, dtedtValidadeFim->bindValue()},
             {u"ID"_s, key}});

    std::vector<db::Binds> veiculos;
    veiculos.reserve(memVeiculo.size());
    for (const PessoaVeiculo& v : memVeiculo)
        veiculos.push_back({{u"VEICULO_ID"_s, v.idVeiculo}});
    reg::replaceChildren(tx, u"PESSOA_VEICULO"_s, u"PESSOA_ID"_s, key, veiculos);

    auto hora = [](const QTime& t) { return t.isValid() ? QVariant(t.toString(u"HH:mm:ss"_s)) : QVariant(); };
    std::vector<db::Binds> servicos;
    servicos.reserve(memServico.size());
    for (const PessoaServico& s : memServico)
        servicos.push_back({{u"SERVICO_ID"_s, s.servicoId},
                            {u"DATA_INICIO"_s, s.dataInicio},
                            {u"USA_VALORES_ESPECIAIS"_s, s.usarValoresEspeciais},
                            {u"VALOR"_s, s.valor},
                            {u"BLOQUEAR_ACESSO"_s, s.bloquearAcesso},
                            {u"BLOQUEAR_TOLERANCIA"_s, s.bloquearTolerancia.value_or(0)},
                            {u"DIA_VENCIMENTO"_s, s.diaVencimento},
                            {u"INTERVALO_INICIO"_s, hora(s.intervaloInicio)},
                            {u"INTERVALO_FIM"_s, hora(s.intervaloFim)}});
    reg::replaceChildren(tx, u"PESSOA_SERVICO"_s, u"PESSOA_ID"_s, key, servicos);

    tx.exec(u"UPDATE PESSOA SET FOTO_PESSOA = :FOTO WHERE ID_PESSOA = :ID"_s,
            {{u"FOTO"_s, m_foto ? QVariant(*m_foto) : db::null<QByteArray>()}, {u"ID"_s, key}});
}

// As contas da pessoa mostrada, na janela de contas a receber (módulo próprio).
void TfrmCadastroPessoas::btbtnContasClick()
{
    if (!key())
        return;
    guardSlot(ctx().dialogs(), [this] {
        WindowOpener* windows = ctx().windows();
        if (!windows)
            return;
        // Uma janela própria, modal e centrada, só com esta pessoa: a janela de
        // contas aberta pelo menu, se houver, fica como está.
        const QString pessoa = QString::number(*key());
        windows->AbrirModal(u"TfrmControleContaReceber"_s, kModuloContas, this,
                            [&pessoa](QWidget& contas) { contas.setProperty("vIDPessoa", pessoa); });
    });
}

// --- veículos e serviços ---

namespace {

// A linha (leiaute) da página que contém o widget, procurada em profundidade.
QBoxLayout* linhaDe(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = linhaDe(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

}  // namespace

// "Veículos" e "Serviços" em "Outras Opções", antes de "Ver Contas".
void TfrmCadastroPessoas::montaVinculos()
{
    btbtnVeiculo = new QPushButton(u"Veículos"_s, page());
    btbtnVeiculo->setObjectName(u"btbtnVeiculo"_s);
    btbtnVeiculo->setAutoDefault(false);
    btbtnservico = new QPushButton(u"Serviços"_s, page());
    btbtnservico->setObjectName(u"btbtnservico"_s);
    btbtnservico->setAutoDefault(false);
    if (QBoxLayout* linha = linhaDe(page()->layout(), btbtnContas)) {
        const int at = linha->indexOf(btbtnContas);
        linha->insertWidget(at, btbtnservico);
        linha->insertWidget(at, btbtnVeiculo);
    } else if (auto* pageLayout = qobject_cast<QBoxLayout*>(page()->layout())) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(btbtnVeiculo);
        linha->addWidget(btbtnservico);
        linha->addStretch(1);
        pageLayout->addLayout(linha);
    }
    QWidget::setTabOrder(btbtnVeiculo, btbtnservico);
    QWidget::setTabOrder(btbtnservico, btbtnContas);
    connect(btbtnVeiculo, &QPushButton::clicked, this, &TfrmCadastroPessoas::btbtnVeiculoClick);
    connect(btbtnservico, &QPushButton::clicked, this, &TfrmCadastroPessoas::btbtnservicoClick);
}

// O diálogo edita uma cópia; fechado de qualquer jeito, a cópia volta à lista.
void TfrmCadastroPessoas::btbtnVeiculoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        TfrmVeiculosPessoa dialogo(ctx(), this);
        dialogo.setResponsavel(edtNome->text(), key());
        dialogo.setVeiculos(memVeiculo);
        ctx().dialogs().execModal(dialogo);
        memVeiculo = dialogo.veiculos();
    });
}

void TfrmCadastroPessoas::btbtnservicoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        TfrmServicosPessoa dialogo(ctx(), this);
        dialogo.setResponsavel(edtNome->text(), key());
        dialogo.setServicos(memServico);
        ctx().dialogs().execModal(dialogo);
        memServico = dialogo.servicos();
    });
}

// --- foto ---

namespace {

const QString kIniciarCaptura = u"Iniciar Captura"_s;
const QString kSalvarFoto = u"Salvar Foto"_s;

}  // namespace

// A moldura da foto à direita dos campos da primeira página.
void TfrmCadastroPessoas::montaFoto()
{
    m_camera = ctx().createPhotoCamera();
    pnlFoto = new QFrame(page());
    pnlFoto->setObjectName(u"pnlFoto"_s);
    pnlFoto->setFrameShape(QFrame::Box);
    pnlFoto->setFixedSize(250, 290);
    imgFotoPessoa = new QLabel(pnlFoto);
    imgFotoPessoa->setObjectName(u"imgFotoPessoa"_s);
    imgFotoPessoa->setScaledContents(true);
    imgFotoPessoa->setAlignment(Qt::AlignCenter);
    dxCameraPessoa = m_camera->view();
    dxCameraPessoa->setParent(pnlFoto);
    dxCameraPessoa->setObjectName(u"dxCameraPessoa"_s);
    auto* grade = new QGridLayout(pnlFoto);
    grade->setContentsMargins(1, 1, 1, 1);
    grade->addWidget(imgFotoPessoa, 0, 0);
    grade->addWidget(dxCameraPessoa, 0, 0);

    BitBtn3 = new QPushButton(u"Remover"_s, page());
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    btbtnCapturaPessoa = new QPushButton(kIniciarCaptura, page());
    btbtnCapturaPessoa->setObjectName(u"btbtnCapturaPessoa"_s);
    btbtnCapturaPessoa->setAutoDefault(false);
    btbtnCapturaPessoa->setFixedWidth(250);

    auto* remover = new QHBoxLayout;
    remover->addStretch(1);
    remover->addWidget(BitBtn3);
    auto* coluna = new QVBoxLayout;
    coluna->addLayout(remover);
    coluna->addWidget(pnlFoto);
    coluna->addWidget(btbtnCapturaPessoa);
    coluna->addStretch(1);

    // Os campos passam para a coluna da esquerda, na mesma ordem.
    if (auto* pageLayout = qobject_cast<QBoxLayout*>(page()->layout())) {
        auto* campos = new QVBoxLayout;
        campos->setContentsMargins(0, 0, 0, 0);
        while (pageLayout->count() > 0) {
            const int stretch = pageLayout->stretch(0);
            QLayoutItem* item = pageLayout->takeAt(0);
            if (QWidget* w = item->widget()) {
                campos->addWidget(w, stretch, item->alignment());
                delete item;
            } else if (QLayout* l = item->layout()) {
                campos->addLayout(l, stretch);
            } else {
                campos->addItem(item);
                campos->setStretch(campos->count() - 1, stretch);
            }
        }
        auto* linha = new QHBoxLayout;
        linha->addLayout(campos, 1);
        linha->addLayout(coluna);
        pageLayout->addLayout(linha);
    }

    connect(btbtnCapturaPessoa, &QPushButton::clicked, this, &TfrmCadastroPessoas::btbtnCapturaPessoaClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmCadastroPessoas::BitBtn3Click);
    connect(m_camera.get(), &media::PhotoCamera::failed, this, &TfrmCadastroPessoas::capturaParada);
    escolheCamera();
    limpaFoto();
}

// A webcam de Data.ini [CAMERA] camera_pessoa; sem número, a câmera padrão.
void TfrmCadastroPessoas::escolheCamera()
{
    try {
        bool ok = false;
        const int indice = LeIni(ctx().dados().dataIniPath(), u"CAMERA"_s, u"camera_pessoa"_s).trimmed().toInt(&ok);
        if (ok)
            m_camera->setDeviceIndex(indice);
    } catch (...) {
    }
}

// Toda falha da câmera ou do codificador é silenciosa: o botão volta a
// "Iniciar Captura" e a janela fica como o passo que falhou a deixou.
void TfrmCadastroPessoas::capturaParada()
{
    btbtnCapturaPessoa->setText(kIniciarCaptura);
}

void TfrmCadastroPessoas::btbtnCapturaPessoaClick()
{
    try {
        imgFotoPessoa->hide();
        dxCameraPessoa->show();
        if (btbtnCapturaPessoa->text() != kSalvarFoto) {
            btbtnCapturaPessoa->setText(kSalvarFoto);
            if (!m_camera->start())
                capturaParada();
            return;
        }
        const std::optional<QImage> quadro = m_camera->grab();
        if (!quadro || quadro->isNull()) {
            capturaParada();
            return;
        }
        m_camera->pause();
        // O JPEG é feito na memória (padrões do codificador) e é o que se grava e
        // se mostra; Arquivo.jpg na pasta do programa fica só como cópia.
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            if (!writer.write(*quadro)) {
                capturaParada();
                return;
            }
        }
        QImage foto;
        if (!foto.loadFromData(jpeg, "JPEG")) {
            capturaParada();
            return;
        }
        QFile arquivo(ctx().dados().programDir() + u"/Arquivo.jpg"_s);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            arquivo.write(jpeg);
        m_foto = jpeg;
        imgFotoPessoa->setPixmap(QPixmap::fromImage(foto));
        imgFotoPessoa->show();
        m_camera->stop();
        dxCameraPessoa->hide();
        capturaParada();
    } catch (...) {
        capturaParada();
    }
}

// Só a imagem: o que está à vista continua à vista; o banco muda ao salvar.
void TfrmCadastroPessoas::BitBtn3Click()
{
    imgFotoPessoa->clear();
    m_foto.reset();
}

// Limpar esconde a câmera, mas não a desliga.
void TfrmCadastroPessoas::limpaFoto()
{
    capturaParada();
    imgFotoPessoa->clear();
    m_foto.reset();
    imgFotoPessoa->show();
    dxCameraPessoa->hide();
}

// A foto guardada fica como foi lida, mesmo quando não se consegue mostrá-la:
// só uma captura ou "Remover" a trocam.
void TfrmCadastroPessoas::carregaFoto(const db::Row& row)
{
    const QVariant v = row.has(u"FOTO_PESSOA") ? row.value(u"FOTO_PESSOA") : QVariant();
    const QByteArray bytes = v.isNull() ? QByteArray() : v.toByteArray();
    if (bytes.isEmpty()) {
        m_foto.reset();
        imgFotoPessoa->clear();
        imgFotoPessoa->hide();
        dxCameraPessoa->show();
        return;
    }
    m_foto = bytes;
    mostraFoto(m_foto);
    imgFotoPessoa->show();
    dxCameraPessoa->hide();
}

void TfrmCadastroPessoas::mostraFoto(const std::optional<QByteArray>& jpeg)
{
    QImage foto;
    if (jpeg && foto.loadFromData(*jpeg, "JPEG"))
        imgFotoPessoa->setPixmap(QPixmap::fromImage(foto));
    else
        imgFotoPessoa->clear();
}
