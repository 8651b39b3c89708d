#include "finance/untGerarContaReceber.h"

#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

TfrmGerarContaReceber::TfrmGerarContaReceber(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"frmGerarContaReceber"_s);
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    setToolTip(QString::number(m_modulo));
    setWindowTitle(u"Gerador de Contas a Receber"_s);

    cmbbxTipo = new QComboBox(this);
    cmbbxTipo->setObjectName(u"cmbbxTipo"_s);
    cmbbxTipo->addItems({u"Mês atual"_s, u"Próximos meses"_s});
    edtMeses = new QLineEdit(this);
    edtMeses->setObjectName(u"edtMeses"_s);
    edtMeses->setValidator(new QIntValidator(0, 999, edtMeses));
    edtMeses->setText(u"0"_s);
    chckbxGeraAutomatico = new QCheckBox(u"Gerar automaticamente quando abrir o Sistema ?"_s, this);
    chckbxGeraAutomatico->setObjectName(u"chckbxGeraAutomatico"_s);
    btbtnSalvar = new QPushButton(u"Gerar"_s, this);
    btbtnSalvar->setObjectName(u"btbtnSalvar"_s);
    btbtnSair = new QPushButton(u"Sair"_s, this);
    btbtnSair->setObjectName(u"btbtnSair"_s);

    auto* form = new QFormLayout;
    form->addRow(u"Período"_s, cmbbxTipo);
    form->addRow(u"Meses"_s, edtMeses);
    form->addRow(chckbxGeraAutomatico);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btbtnSalvar);
    botoes->addWidget(btbtnSair);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addStretch();
    outer->addLayout(botoes);

    connect(cmbbxTipo, &QComboBox::currentIndexChanged, this, [this] { cmbbxTipoChange(); });
    connect(btbtnSalvar, &QPushButton::clicked, this,
            [this] { guardSlot(m_ctx.dialogs(), [this] { btbtnSalvarClick(); }); });
    connect(btbtnSair, &QPushButton::clicked, this,
            [this] { guardSlot(m_ctx.dialogs(), [this] { btbtnSairClick(); }); });
    cmbbxTipoChange();
    EnterAsTab::install(this);
    move(0, 0);
    resize(550, 350);
}

void TfrmGerarContaReceber::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    guardSlot(m_ctx.dialogs(), [this] { FormShow(); });
}

void TfrmGerarContaReceber::FormShow()
{
    const std::optional<db::Row> cfg = m_ctx.db().selectOne(
        u"SELECT ID_REGISTRO, GERA_CONTA_RECEBER_AUTOMATICO FROM CONFIGURACAO"_s);
    edtMeses->setToolTip(cfg ? cfg->text(u"ID_REGISTRO") : QString());
    chckbxGeraAutomatico->setChecked(cfg && cfg->toInt(u"GERA_CONTA_RECEBER_AUTOMATICO") == 1);
}

void TfrmGerarContaReceber::cmbbxTipoChange()
{
    edtMeses->setEnabled(cmbbxTipo->currentIndex() == 1);
}

void TfrmGerarContaReceber::btbtnSalvarClick()
{
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja gerar as contas a receber?"_s, u"QuilvexSoftware"_s, false))
        return;
    // Texto com ponto decimal (sem locale); a parte fracionária é descartada.
    const int meses = int(std::trunc(edtMeses->text().trimmed().toDouble()));
    // Progresso por pessoa, visível quando a geração passa de um segundo;
    // "Cancelar" para antes da pessoa seguinte (as já gravadas ficam inteiras).
    QProgressDialog progresso(u"Gerando contas a receber..."_s, u"Cancelar"_s, 0, 0, this);
    progresso.setObjectName(u"prgbrGeracao"_s);
    progresso.setWindowTitle(u"Gerador de Contas a Receber"_s);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(progressoAposMs);
    progresso.setAutoClose(false);
    progresso.setAutoReset(false);
    int feitas = 0;
    int total = 0;
    const bool completa = m_ctx.dados().GerarContaReceber(
        cmbbxTipo->currentIndex(), meses, [&](int f, int t) {
            feitas = f;
            total = t;
            if (progresso.maximum() != t)
                progresso.setMaximum(t);
            progresso.setLabelText(u"Gerando contas a receber... %1 de %2 pessoas"_s.arg(f).arg(t));
            progresso.setValue(f);   // janela modal: processa os eventos (o clique em "Cancelar")
            return !progresso.wasCanceled();
        });
    progresso.close();
    if (completa)
        m_ctx.dialogs().info(u"Contas geradas com sucesso! Tecle <ENTER>."_s);
    else
        m_ctx.dialogs().info(u"Geração interrompida: as contas de %1 de %2 pessoas foram geradas. Tecle <ENTER>."_s
                                 .arg(feitas)
                                 .arg(total));
}

void TfrmGerarContaReceber::btbtnSairClick()
{
    bool ok = false;
    const int registro = edtMeses->toolTip().toInt(&ok);
    if (ok) {
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.exec(u"UPDATE CONFIGURACAO SET GERA_CONTA_RECEBER_AUTOMATICO = :A WHERE ID_REGISTRO = :ID"_s,
                    {{u"A"_s, chckbxGeraAutomatico->isChecked() ? 1 : 0}, {u"ID"_s, registro}});
        });
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
