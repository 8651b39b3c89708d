#include "registers/untVeiculosPessoa.h"

#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/UpperCaseValidator.h"
#include "registers/untCadastroVeiculos.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNaoCadastrado = u"Veículo não cadastrado."_s;
const QString kJaInformado = u"Veículo já informado para esssa pessoa."_s;
const QString kColunas = u"SELECT ID, PLACA, MARCA, MODELO FROM VEICULO"_s;

PessoaVeiculo veiculoDa(const db::Row& r)
{
    return {r.toInt64(u"ID"), r.text(u"PLACA"), r.text(u"MARCA"), r.text(u"MODELO")};
}

}  // namespace

TfrmVeiculosPessoa::TfrmVeiculosPessoa(AppContext& ctx, QWidget* parent)
    : VinculosPessoaDialog(ctx, u"frmVeiculosPessoa"_s, u"Veículos"_s, u"btbtnInclusaoVeiculo"_s, QString(),
                           parent)
{
    setModel(new VinculosModel(
        {{u"Placa"_s, 120}, {u"Marca"_s, 200}, {u"Modelo"_s, 200}}, [this] { return int(m_rows.size()); },
        [this](int row, int column) -> QVariant {
            const PessoaVeiculo& v = m_rows.at(size_t(row));
            switch (column) {
            case 0: return v.placa;
            case 1: return v.marca;
            case 2: return v.modelo;
            }
            return {};
        },
        this));
    btbtnInclusaoVeiculo = btbtnInclusao;

    rdgrpIncluir = new RadioGroup(u"Inclusão de Veículos"_s,
                                  {u"Localizar veículo cadastrado"_s, u"Incluir um novo veículo"_s}, Qt::Vertical,
                                  pnlInclusao);
    rdgrpIncluir->setObjectName(u"rdgrpIncluir"_s);
    lblPlaca = new QLabel(u"Placa :"_s, pnlInclusao);
    lblPlaca->setObjectName(u"lblPlaca"_s);
    edtPlaca = new QLineEdit(pnlInclusao);
    edtPlaca->setObjectName(u"edtPlaca"_s);
    edtPlaca->setValidator(new UpperCaseValidator(edtPlaca));
    edtPlaca->setMaxLength(8);
    edtPlaca->setFixedWidth(120);

    auto* placa = new QHBoxLayout;
    placa->addWidget(lblPlaca);
    placa->addWidget(edtPlaca);
    placa->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btbtnInclusaoVeiculo);
    botoes->addWidget(btbtnFechaInclusao);
    auto* inclusao = new QVBoxLayout(pnlInclusao);
    inclusao->addWidget(rdgrpIncluir);
    inclusao->addLayout(placa);
    inclusao->addLayout(botoes);

    connect(spdbttnIncluir, &QToolButton::clicked, this, &TfrmVeiculosPessoa::spdbttnIncluirClick);
    connect(rdgrpIncluir, &RadioGroup::clicked, this, &TfrmVeiculosPessoa::rdgrpIncluirClick);
    connect(btbtnInclusaoVeiculo, &QPushButton::clicked, this, &TfrmVeiculosPessoa::btbtnInclusaoVeiculoClick);
    connect(btbtnFechaInclusao, &QPushButton::clicked, this, &TfrmVeiculosPessoa::btbtnFechaInclusaoClick);

    FormShow();
}

void TfrmVeiculosPessoa::setVeiculos(std::vector<PessoaVeiculo> rows)
{
    m_rows = std::move(rows);
    model()->refresh();
    setCurrentRow(0);
}

// Criado logo antes de mostrar: o painel de inclusão começa escondido.
void TfrmVeiculosPessoa::FormShow()
{
    btbtnFechaInclusaoClick();
}

void TfrmVeiculosPessoa::spdbttnIncluirClick()
{
    pnlInclusao->show();
    rdgrpIncluir->setItemIndex(0);
    rdgrpIncluirClick();
}

// A placa só aparece para localizar um veículo cadastrado.
void TfrmVeiculosPessoa::rdgrpIncluirClick()
{
    edtPlaca->clear();
    edtPlaca->hide();
    lblPlaca->hide();
    if (rdgrpIncluir->itemIndex() == 0) {
        lblPlaca->show();
        edtPlaca->show();
        edtPlaca->setFocus();
    }
}

void TfrmVeiculosPessoa::btbtnInclusaoVeiculoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        if (rdgrpIncluir->itemIndex() == 0)
            localiza();
        else if (rdgrpIncluir->itemIndex() == 1)
            incluiNovo();
    });
}

void TfrmVeiculosPessoa::localiza()
{
    const QString placa = edtPlaca->text();
    if (placa.isEmpty())
        return;
    const db::Rows achados =
        ctx().db().select(kColunas + u" WHERE PLACA = :PLACA ORDER BY ID"_s, {{u"PLACA"_s, placa}});
    if (achados.empty()) {
        ctx().dialogs().info(kNaoCadastrado);
        return;
    }
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const PessoaVeiculo& v) { return v.placa == placa; })) {
        ctx().dialogs().info(kJaInformado);
        return;
    }
    PessoaVeiculo v = veiculoDa(achados.front());
    v.placa = placa;
    acrescenta(v);
}

// O cadastro de veículos como diálogo: fecha-se sozinho depois de incluir e
// deixa a chave nova em Retorno. Os direitos são do módulo aberto por último.
void TfrmVeiculosPessoa::incluiNovo()
{
    QDialog dialogo(this);
    dialogo.setObjectName(u"dlgCadastroVeiculos"_s);
    auto* cadastro = new TfrmCadastroVeiculos(ctx(), ctx().dados().ModuloAtualAberto, &dialogo);
    cadastro->setPickerMode(true);
    dialogo.setWindowTitle(cadastro->windowTitle());
    dialogo.resize(cadastro->size());
    auto* layout = new QVBoxLayout(&dialogo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cadastro);
    ctx().dialogs().execModal(dialogo);
    const QString retorno = cadastro->Retorno;
    if (retorno.isEmpty())
        return;
    bool ok = false;
    const qint64 id = retorno.toLongLong(&ok);
    if (!ok)
        return;
    if (const std::optional<db::Row> r = ctx().db().selectOne(kColunas + u" WHERE ID = :ID"_s, {{u"ID"_s, id}}))
        acrescenta(veiculoDa(*r));
}

void TfrmVeiculosPessoa::acrescenta(const PessoaVeiculo& v)
{
    m_rows.push_back(v);
    model()->refresh();
    setCurrentRow(rowCount() - 1);
    btbtnFechaInclusaoClick();
}

void TfrmVeiculosPessoa::btbtnFechaInclusaoClick()
{
    edtPlaca->clear();
    pnlInclusao->hide();
    lblPlaca->hide();
    edtPlaca->hide();
}

void TfrmVeiculosPessoa::removeRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
}
