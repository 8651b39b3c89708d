#include "registers/untCadastroEquipamentos.h"

#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "core/untPesquisaRapida.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/RadioGroup.h"
#include "registers/CamposEquipamento.h"
#include "registers/EnderecoRede.h"
#include "registers/RegisterFields.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// A caixa de um layout que contém `w`, procurando nos layouts de dentro.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

}  // namespace

const reg::RegisterSpec& TfrmCadastroEquipamentos::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroEquipamentos"_s,
        .caption = u"Cadastro de Equipamentos"_s,
        .pageCaption = u"Equipamento"_s,
        .module = 7,
        .size = {850, 330},
        .table = u"EQUIPAMENTO"_s,
        .key = u"ID_EQUIPAMENTO"_s,
        .order = u"NOME_EQUIPAMENTO"_s,
        .audit = true,
        .searchPreset = &SearchPresets::equipamentos,
        .fields = {
            {.name = u"edtNome"_s, .label = u"Nome Equipamento"_s, .column = u"NOME_EQUIPAMENTO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = u"Informe o Nome do Equipamento."_s},
            {.name = u"cmbbxTipo"_s, .label = u"Tipo de Veículo"_s, .column = u"TIPO_VEICULO_ID"_s,
             .kind = reg::Lookup{.table = u"TIPOS_VEICULO"_s, .key = u"ID_TIPO"_s, .display = u"DESCRICAO"_s,
                                 .order = u"DESCRICAO"_s},
             .sameRow = true, .width = 250},
            CamposEquipamento::ip(u"NR_IP"_s),
            {.name = u"edtPorta"_s, .label = u"Porta"_s, .column = u"NR_PORTA"_s,
             .kind = reg::Text{.maxLen = 4, .digitsOnly = true}, .sameRow = true, .width = 70},
            CamposEquipamento::ativo(),
            // Lista escondida atrás do grupo de opções "Tipo" (o molde não tem grupo de opções).
            {.name = u"cmbbxTipoRegistro"_s, .column = u"ENT_SAI"_s,
             .kind = reg::IndexCombo{.items = {u"Entrada"_s, u"Saída"_s}}, .width = 220},
            {.name = u"edtCanalVisitante"_s, .label = u"Canal Visitante"_s, .column = u"CANAL_VISITANTE"_s,
             .kind = reg::Int{}, .sameRow = true, .width = 110},
            {.name = u"edtCanalFixo"_s, .label = u"Canal Fixo"_s, .column = u"CANAL_FIXO"_s, .kind = reg::Int{},
             .sameRow = true, .width = 110},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
        // Data da instalação: carimbada a cada alteração, nunca na inclusão.
        .stamps = {{.column = u"DT_INSTALACAO"_s, .write = reg::Write::UpdateOnly}},
    };
    return spec;
}

TfrmCadastroEquipamentos::TfrmCadastroEquipamentos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtNome(qobject_cast<QLineEdit*>(editor(u"edtNome"))),
      mskedtIP(qobject_cast<QLineEdit*>(editor(u"mskedtIP"))),
      edtPorta(qobject_cast<QLineEdit*>(editor(u"edtPorta"))),
      m_tipoRegistro(qobject_cast<QComboBox*>(editor(u"cmbbxTipoRegistro"))),
      m_defaultCameraPicker(std::make_unique<DialogSearchPicker>(ctx)), m_cameraPicker(m_defaultCameraPicker.get())
{
    // O grupo de opções toma o lugar da lista e os dois andam juntos.
    rdgrpTipoRegistro = new RadioGroup(u"Tipo"_s, {u"Entrada"_s, u"Saída"_s}, Qt::Horizontal, m_tipoRegistro->parentWidget());
    rdgrpTipoRegistro->setObjectName(u"rdgrpTipoRegistro"_s);
    rdgrpTipoRegistro->setFixedWidth(220);
    if (QBoxLayout* cell = boxHolding(page()->layout(), m_tipoRegistro))
        cell->insertWidget(cell->indexOf(m_tipoRegistro), rdgrpTipoRegistro);
    m_tipoRegistro->hide();
    m_tipoRegistro->setFocusPolicy(Qt::NoFocus);
    rdgrpTipoRegistro->setItemIndex(m_tipoRegistro->currentIndex());
    connect(m_tipoRegistro, &QComboBox::currentIndexChanged, rdgrpTipoRegistro, &RadioGroup::setItemIndex);
    connect(rdgrpTipoRegistro, &RadioGroup::clicked, m_tipoRegistro, &QComboBox::setCurrentIndex);
    QWidget* previous = editor(u"chckbxAtivo");
    for (int i = 0; i < rdgrpTipoRegistro->count(); ++i) {
        QWidget::setTabOrder(previous, rdgrpTipoRegistro->button(i));
        previous = rdgrpTipoRegistro->button(i);
    }
    QWidget::setTabOrder(previous, editor(u"edtCanalVisitante"));

    btbtnVeiculo = new QPushButton(u"Câmeras"_s, page());
    btbtnVeiculo->setObjectName(u"btbtnVeiculo"_s);
    btbtnVeiculo->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(btbtnVeiculo);
    row->addStretch(1);
    auto* pageLayout = qobject_cast<QBoxLayout*>(page()->layout());
    pageLayout->insertLayout(pageLayout->count() - 1, row);   // antes do espaço do fim
    QWidget::setTabOrder(editor(u"edtAlteradoPor"), btbtnVeiculo);
    connect(btbtnVeiculo, &QPushButton::clicked, this, &TfrmCadastroEquipamentos::btbtnVeiculoClick);

    addLeaveCheck(mskedtIP, [this] {
        mskedtIPExit();
        return true;
    });
}

TfrmCadastroEquipamentos::~TfrmCadastroEquipamentos() = default;

void TfrmCadastroEquipamentos::setCameraPicker(SearchPicker* picker)
{
    m_cameraPicker = picker ? picker : m_defaultCameraPicker.get();
}

void TfrmCadastroEquipamentos::mskedtIPExit()
{
    EnderecoRede::AplicaIP(*mskedtIP);
}

void TfrmCadastroEquipamentos::loadExtras(const db::Row&)
{
    memCamera.clear();
    if (!key())
        return;
    const db::Rows rows = ctx().db().select(
        u"SELECT EQUIPAMENTO_CAMERA.CAMERA_ID, CAMERA.DESCRICAO_CAMERA, CAMERA.IP_CAMERA"
        " FROM EQUIPAMENTO_CAMERA"
        " LEFT JOIN CAMERA ON CAMERA.ID_CAMERA = EQUIPAMENTO_CAMERA.CAMERA_ID"
        " WHERE EQUIPAMENTO_CAMERA.EQUIPAMENTO_ID = :ID_EQUIPAMENTO"
        " ORDER BY CAMERA.DESCRICAO_CAMERA"_s,
        {{u"ID_EQUIPAMENTO"_s, *key()}});
    for (const db::Row& r : rows)
        memCamera.push_back({r.toInt(u"CAMERA_ID"), r.text(u"DESCRICAO_CAMERA"), r.text(u"IP_CAMERA")});
}

void TfrmCadastroEquipamentos::clearExtras()
{
    memCamera.clear();
}

// Endereço e porta vão como o monitor os compara e converte, mesmo que
// tenham chegado à caixa sem passar pela saída dela.
bool TfrmCadastroEquipamentos::prepareSave()
{
    mskedtIPExit();
    const QString porta = EnderecoRede::NormalizaPorta(edtPorta->text());
    if (porta != edtPorta->text())
        edtPorta->setText(porta);
    return true;
}

void TfrmCadastroEquipamentos::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    std::vector<db::Binds> links;
    links.reserve(memCamera.size());
    for (const CameraVinculada& c : memCamera)
        links.push_back({{u"CAMERA_ID"_s, c.idCamera}});
    reg::replaceChildren(tx, u"EQUIPAMENTO_CAMERA"_s, u"EQUIPAMENTO_ID"_s, key, links);
}

void TfrmCadastroEquipamentos::btbtnVeiculoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        TfrmEquipamentoCamera dialog(ctx(), *m_cameraPicker, this);
        dialog.setEquipamento(edtNome->text(), key());
        dialog.setCameras(memCamera);
        ctx().dialogs().execModal(dialog);
        memCamera = dialog.cameras();
    });
}
