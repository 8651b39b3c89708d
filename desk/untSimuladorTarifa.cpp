#include "desk/untSimuladorTarifa.h"

#include "common/Clock.h"
#include "common/Money.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "desk/DeskDialog.h"
#include "core/untDados.h"
#include "desk/NullableDateTimeEdit.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTabela = u"Tabela : "_s;

}  // namespace

TfrmSimuladorTarifa::TfrmSimuladorTarifa(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    configuraDialogo(*this, u"frmSimuladorTarifa"_s, u"Simulador de Tarifa"_s);

    cmbbxTipo = new QComboBox(this);
    cmbbxTipo->setObjectName(u"cmbbxTipo"_s);
    cmbbxTipo->setMinimumWidth(260);

    dtedtEntrada = new NullableDateTimeEdit(ctx.clock(), this);
    dtedtEntrada->setObjectName(u"dtedtEntrada"_s);
    dtedtSaida = new NullableDateTimeEdit(ctx.clock(), this);
    dtedtSaida->setObjectName(u"dtedtSaida"_s);

    btbtnSalvar = new QPushButton(u"Calcular"_s, this);
    btbtnSalvar->setObjectName(u"btbtnSalvar"_s);
    btbtnSalvar->setDefault(true);

    crrncedtValorCalculado = new NumberEdit(this);
    crrncedtValorCalculado->setObjectName(u"crrncedtValorCalculado"_s);
    crrncedtValorCalculado->setReadOnly(true);
    QFont negrito = crrncedtValorCalculado->font();
    negrito.setBold(true);
    crrncedtValorCalculado->setFont(negrito);

    lblTabela = new QLabel(u"Tabela"_s, this);
    lblTabela->setObjectName(u"lblTabela"_s);

    btbtnSair = new QPushButton(u"Sair"_s, this);
    btbtnSair->setObjectName(u"btbtnSair"_s);
    btbtnSair->setAutoDefault(false);

    auto* campos = new QFormLayout;
    campos->addRow(u"Tipo de Veículo"_s, cmbbxTipo);
    campos->addRow(u"Hora Entrada"_s, dtedtEntrada);
    campos->addRow(u"Hora Saída"_s, dtedtSaida);
    campos->addRow(u"Valor Calculado"_s, crrncedtValorCalculado);
    campos->addRow(lblTabela);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btbtnSalvar);
    botoes->addWidget(btbtnSair);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botoes);
    principal->setSizeConstraint(QLayout::SetFixedSize);   // borda fixa

    setTabOrder(cmbbxTipo, dtedtEntrada);
    setTabOrder(dtedtEntrada, dtedtSaida);
    setTabOrder(dtedtSaida, btbtnSalvar);
    setTabOrder(btbtnSalvar, crrncedtValorCalculado);
    setTabOrder(crrncedtValorCalculado, btbtnSair);

    connect(btbtnSalvar, &QPushButton::clicked, this, &TfrmSimuladorTarifa::btbtnSalvarClick);
    connect(btbtnSair, &QPushButton::clicked, this, &TfrmSimuladorTarifa::btbtnSairClick);
}

void TfrmSimuladorTarifa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())   // o sistema mostrando de novo, não uma abertura
        return;
    if (QScreen* tela = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    FormShow();
}

void TfrmSimuladorTarifa::FormShow()
{
    guardSlot(m_ctx.dialogs(), [this] {
        carregaTipos();
        const QDateTime agora = toNaive(m_ctx.clock().now());
        dtedtEntrada->setValue(agora);
        dtedtSaida->setValue(agora);
    });
}

void TfrmSimuladorTarifa::carregaTipos()
{
    cmbbxTipo->clear();
    const db::Rows tipos =
        m_ctx.db().select(u"SELECT ID_TIPO, DESCRICAO FROM TIPOS_VEICULO ORDER BY DESCRICAO"_s);
    for (const db::Row& r : tipos)
        cmbbxTipo->addItem(r.text(u"DESCRICAO"), r.value(u"ID_TIPO"));
    cmbbxTipo->setCurrentIndex(tipos.empty() ? -1 : 0);
}

void TfrmSimuladorTarifa::btbtnSalvarClick()
{
    guardSlot(m_ctx.dialogs(), [this] { calcula(); });
}

void TfrmSimuladorTarifa::calcula()
{
    // Uma caixa vazia não vira 30/12/1899 (dezenas de milhares de dias de
    // consultas): não há cálculo, e o foco vai para ela.
    const std::optional<QDateTime> entrada = dtedtEntrada->value();
    const std::optional<QDateTime> saida = dtedtSaida->value();
    if (!entrada || !saida) {
        mostraResultado(0, {});
        (entrada ? dtedtSaida : dtedtEntrada)->setFocus();
        return;
    }
    // Sem tipo escolhido vai o texto vazio, que não acha tarifa.
    const QVariant tipo = cmbbxTipo->currentData();
    QString tabela;
    const double valor = m_ctx.dados().CalculaEstacionamento(
        tipo.isValid() ? tipo.toString() : QString(), *entrada, *saida, tabela);
    mostraResultado(valor, tabela);
}

void TfrmSimuladorTarifa::mostraResultado(double valor, const QString& tabela)
{
    crrncedtValorCalculado->setValue(Money::fromDouble(valor).roundedToCents());
    lblTabela->setText(kTabela + tabela);
}

void TfrmSimuladorTarifa::btbtnSairClick()
{
    close();
}
