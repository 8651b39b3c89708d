#include "registers/untCadastroServicos.h"

#include "core/SearchPresets.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/TimeTyping.h"
#include "registers/RegisterFields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QTime kInicioPadrao(0, 0, 0);
const QTime kFimPadrao(23, 59, 59);

// A linha (QHBoxLayout da página) que contém o editor, e a sua posição.
std::pair<QHBoxLayout*, int> rowOf(QVBoxLayout* page, QWidget* editor)
{
    for (int i = 0; i < page->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(page->itemAt(i)->layout());
        if (!row)
            continue;
        for (int j = 0; j < row->count(); ++j)
            if (QLayout* cell = row->itemAt(j)->layout(); cell && cell->indexOf(editor) >= 0)
                return {row, i};
    }
    return {nullptr, -1};
}

QTimeEdit* timeBox(const QString& name, QWidget* parent)
{
    return TimeTyping::timeEdit(name, u"HH:mm:ss"_s, parent);
}

QLabel* caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Hora guardada; sem hora (ou ilegível), meia-noite.
QTime timeOf(const QVariant& v)
{
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString().left(8), u"HH:mm:ss"_s);
    return !v.isNull() && t.isValid() ? t : QTime(0, 0);
}

}  // namespace

const reg::RegisterSpec& TfrmCadastroServicos::registerSpec()
{
    static const QString obrigatorio = u"Informe a Descrição e o dia de vencimento corretamente."_s;
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroServicos"_s,
        .caption = u"Cadastro de Serviços"_s,
        .pageCaption = u"Serviços"_s,
        .module = 6,
        .size = {850, 420},
        .table = u"SERVICO"_s,
        .key = u"ID"_s,
        .order = u"DESCRICAO"_s,
        .audit = true,
        .searchPreset = &SearchPresets::servicos,
        .fields = {
            {.name = u"edtdescricao"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = obrigatorio},
            {.name = u"edtValor"_s, .label = u"Valor"_s, .column = u"VALOR"_s, .kind = reg::MoneyField{},
             .width = 150},
            {.name = u"cmbbxGeracao"_s, .label = u"Geração"_s, .column = u"GERACAO"_s,
             .kind = reg::IndexCombo{.items = {u"Periódica"_s, u"Mensal"_s, u"Ao incluir na Pessoa"_s}},
             .sameRow = true, .width = 200},
            {.name = u"edtDiaVencimento"_s, .label = u"Dia Vencimento"_s, .column = u"DIA_VENCIMENTO"_s,
             .kind = reg::Int{}, .required = obrigatorio, .sameRow = true, .width = 110},
            {.name = u"edtIntervalo"_s, .label = u"Intervalo (Meses)"_s, .column = u"INTERVALO"_s, .kind = reg::Int{},
             .sameRow = true, .width = 110},
            {.name = u"chckbxBloquearAcessoAtraso"_s, .column = u"BLOQUEAR_ACESSO"_s,
             .kind = reg::Flag{.caption = u"Bloquear acesso se pagamento tiver atrasado"_s, .clearedChecked = false},
             .width = 330},
            {.name = u"edtToleranciaBloquear"_s, .label = u"Tolerância"_s, .column = u"BLOQUEAR_TOLERANCIA"_s,
             .kind = reg::Int{}, .sameRow = true, .width = 80},
            {.name = u"chckbxCobrarJuros"_s, .column = u"COBRAR_MULTA_JUROS"_s,
             .kind = reg::Flag{.caption = u"Cobrar Juros e Multa "_s, .clearedChecked = false}},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
    };
    return spec;
}

TfrmCadastroServicos::TfrmCadastroServicos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      chckbxBloquearAcessoAtraso(qobject_cast<QCheckBox*>(editor(u"chckbxBloquearAcessoAtraso"))),
      edtToleranciaBloquear(qobject_cast<NumberEdit*>(editor(u"edtToleranciaBloquear")))
{
    // Colunas SMALLINT: nada que o banco recuse no meio da gravação.
    for (QStringView name : {u"edtDiaVencimento", u"edtIntervalo", u"edtToleranciaBloquear"})
        qobject_cast<NumberEdit*>(editor(name))->setMaxIntegerDigits(4);

    auto* pageLayout = qobject_cast<QVBoxLayout*>(page()->layout());
    // Horário do serviço: "Intervalo" início "até" fim, numa linha logo abaixo do intervalo em meses.
    QWidget* intervalo = editor(u"edtIntervalo");
    tmrHoraIni = timeBox(u"tmrHoraIni"_s, page());
    tmrHoraFim = timeBox(u"tmrHoraFim"_s, page());
    auto* horario = new QHBoxLayout;
    horario->addWidget(caption(u"lblIntervaloHora"_s, u"Intervalo "_s, page()));
    horario->addWidget(tmrHoraIni);
    horario->addWidget(caption(u"lblAte"_s, u"até"_s, page()));
    horario->addWidget(tmrHoraFim);
    horario->addStretch(1);
    pageLayout->insertLayout(rowOf(pageLayout, intervalo).second + 1, horario);
    QWidget::setTabOrder(intervalo, tmrHoraIni);
    QWidget::setTabOrder(tmrHoraIni, tmrHoraFim);
    QWidget::setTabOrder(tmrHoraFim, chckbxBloquearAcessoAtraso);

    // "Tolerância" ... "dias".
    if (QHBoxLayout* row = rowOf(pageLayout, edtToleranciaBloquear).first) {
        const int cell = [&] {
            for (int j = 0; j < row->count(); ++j)
                if (QLayout* l = row->itemAt(j)->layout(); l && l->indexOf(edtToleranciaBloquear) >= 0)
                    return j;
            return row->count() - 1;
        }();
        row->insertWidget(cell + 1, caption(u"lblDias"_s, u"dias"_s, edtToleranciaBloquear->parentWidget()), 0,
                          Qt::AlignBottom);
    }

    connect(chckbxBloquearAcessoAtraso, &QCheckBox::clicked, this,
            &TfrmCadastroServicos::chckbxBloquearAcessoAtrasoClick);
    addLeaveCheck(chckbxBloquearAcessoAtraso, [this] { return chckbxBloquearAcessoAtrasoExit(); });
}

void TfrmCadastroServicos::chckbxBloquearAcessoAtrasoClick()
{
    if (chckbxBloquearAcessoAtraso->isChecked()) {
        edtToleranciaBloquear->setEnabled(true);
        edtToleranciaBloquear->setFocus();
    } else {
        edtToleranciaBloquear->clear();
        edtToleranciaBloquear->setEnabled(false);
    }
}

bool TfrmCadastroServicos::chckbxBloquearAcessoAtrasoExit()
{
    chckbxBloquearAcessoAtrasoClick();
    return true;
}

void TfrmCadastroServicos::loadExtras(const db::Row& row)
{
    tmrHoraIni->setTime(timeOf(row.value(u"SERVICO_INICIO")));
    tmrHoraFim->setTime(timeOf(row.value(u"SERVICO_FIM")));
    edtToleranciaBloquear->setEnabled(chckbxBloquearAcessoAtraso->isChecked());
}

void TfrmCadastroServicos::clearExtras()
{
    tmrHoraIni->setTime(kInicioPadrao);
    tmrHoraFim->setTime(kFimPadrao);
    edtToleranciaBloquear->clear();
    edtToleranciaBloquear->setEnabled(false);
}

void TfrmCadastroServicos::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    // O horário não é um campo do molde: vai na mesma transação, logo depois da linha.
    tx.execExpectOne(u"UPDATE SERVICO SET SERVICO_INICIO = :SERVICO_INICIO, SERVICO_FIM = :SERVICO_FIM"
                     " WHERE ID = :ID"_s,
                     {{u"SERVICO_INICIO"_s, tmrHoraIni->time()},
                      {u"SERVICO_FIM"_s, tmrHoraFim->time()},
                      {u"ID"_s, key}});
}
