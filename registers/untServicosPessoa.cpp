#include "registers/untServicosPessoa.h"

#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/TimeTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kIncompleto = u"Informe o serviço, a data de inicio e dia de vencimento."_s;
const QString kFormatoData = u"dd/MM/yyyy"_s;
const QString kFormatoHora = u"HH:mm:ss"_s;
const QTime kInicioDoDia(0, 0, 0);
const QTime kFimDoDia(23, 59, 59);

NumberEdit* inteiro(const QString& name, int digitos, QWidget* parent)
{
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->setDecimals(0);
    e->setMaxIntegerDigits(digitos);
    e->setAllowNegative(false);
    e->setFixedWidth(80);
    return e;
}

QTimeEdit* hora(const QString& name, QWidget* parent)
{
    return TimeTyping::timeEdit(name, kFormatoHora, parent);
}

// Número inteiro numa caixa: vazio quando a coluna é NULL.
void mostraInteiro(NumberEdit* e, const QVariant& v)
{
    if (v.isNull())
        e->clear();
    else
        e->setValue(Money::fromRaw(v.toLongLong() * Money::kScale));
}

std::optional<int> inteiroDe(const NumberEdit* e)
{
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    return int(e->wholeValue());
}

// Hora guardada; sem hora, o limite do dia (a catraca compara o intervalo).
QTime horaOu(const QVariant& v, const QTime& padrao)
{
    const QTime t = v.isNull() ? QTime() : v.toTime();
    return t.isValid() ? t : padrao;
}

QString textoHora(const QTime& t)
{
    return t.isValid() ? t.toString(kFormatoHora) : QString();
}

}  // namespace

TfrmServicosPessoa::TfrmServicosPessoa(AppContext& ctx, QWidget* parent)
    : VinculosPessoaDialog(ctx, u"frmServicosPessoa"_s, u"Serviços"_s, u"btbtnInclusaoServico"_s,
                           u"Inclusão de Serviços"_s, parent)
{
    resize(900, 520);
    setModel(new VinculosModel(
        {{u"Descrição"_s, 375}, {u"Dia Vencimento"_s, 80}, {u"Valor"_s, 83}, {u"Inicio"_s, 80}, {u"Fim"_s, 80}},
        [this] { return int(m_rows.size()); },
        [this](int row, int column) -> QVariant {
            const PessoaServico& s = m_rows.at(size_t(row));
            switch (column) {
            case 0: return s.descricao;
            case 1: return s.diaVencimento;
            case 2: return Money::fromDouble(s.valor).toBR(2);
            case 3: return textoHora(s.intervaloInicio);
            case 4: return textoHora(s.intervaloFim);
            }
            return {};
        },
        this));
    btbtnInclusaoServico = btbtnInclusao;

    auto caption = [this](const QString& text) {
        return new QLabel(text, pnlInclusao);
    };
    cmbbxServico = new QComboBox(pnlInclusao);
    cmbbxServico->setObjectName(u"cmbbxServico"_s);
    cmbbxServico->setMinimumWidth(375);
    dtedtDataInicio = new QLineEdit(pnlInclusao);
    dtedtDataInicio->setObjectName(u"dtedtDataInicio"_s);
    dtedtDataInicio->setFixedWidth(110);
    dtedtDataInicio->setPlaceholderText(u"dd/mm/aaaa"_s);
    chckbxValorEspecial = new QCheckBox(u"Alterar valor e vencimento ?"_s, pnlInclusao);
    chckbxValorEspecial->setObjectName(u"chckbxValorEspecial"_s);
    edtDiaVencimento = inteiro(u"edtDiaVencimento"_s, 2, pnlInclusao);
    edtValor = new NumberEdit(pnlInclusao);
    edtValor->setObjectName(u"edtValor"_s);
    edtValor->setDecimals(2);
    edtValor->setAllowNegative(false);
    edtValor->setFixedWidth(110);
    chckbxBloqueiaAcesso = new QCheckBox(u"Bloquear acesso se pagamento tiver atrasado"_s, pnlInclusao);
    chckbxBloqueiaAcesso->setObjectName(u"chckbxBloqueiaAcesso"_s);
    edtTolerancia = inteiro(u"edtTolerancia"_s, 4, pnlInclusao);
    tmrHoraIni = hora(u"tmrHoraIni"_s, pnlInclusao);
    tmrHoraFim = hora(u"tmrHoraFim"_s, pnlInclusao);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(u"Serviço"_s), 0, 0);
    grid->addWidget(cmbbxServico, 0, 1, 1, 3);
    grid->addWidget(caption(u"Data Início"_s), 1, 0);
    grid->addWidget(dtedtDataInicio, 1, 1);
    grid->addWidget(chckbxValorEspecial, 2, 0, 1, 4);
    grid->addWidget(caption(u"Dia Vencimento"_s), 3, 0);
    grid->addWidget(edtDiaVencimento, 3, 1);
    grid->addWidget(caption(u"Valor"_s), 3, 2);
    grid->addWidget(edtValor, 3, 3);
    grid->addWidget(chckbxBloqueiaAcesso, 4, 0, 1, 4);
    auto* tolerancia = new QHBoxLayout;
    tolerancia->addWidget(caption(u"Tolerância"_s));
    tolerancia->addWidget(edtTolerancia);
    tolerancia->addWidget(caption(u"Dias"_s));
    tolerancia->addStretch(1);
    grid->addLayout(tolerancia, 5, 0, 1, 4);
    auto* intervalo = new QHBoxLayout;
    intervalo->addWidget(caption(u"Intervalo "_s));
    intervalo->addWidget(tmrHoraIni);
    intervalo->addWidget(caption(u"até"_s));
    intervalo->addWidget(tmrHoraFim);
    intervalo->addStretch(1);
    grid->addLayout(intervalo, 6, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btbtnInclusaoServico);
    botoes->addWidget(btbtnFechaInclusao);
    auto* inclusao = new QVBoxLayout(pnlInclusao);
    inclusao->addLayout(grid);
    inclusao->addLayout(botoes);

    connect(spdbttnIncluir, &QToolButton::clicked, this, &TfrmServicosPessoa::spdbttnIncluirClick);
    connect(cmbbxServico, &QComboBox::currentIndexChanged, this, &TfrmServicosPessoa::qryServicoAfterScroll);
    // Toda mudança do estado, também a feita pelo programa, aplica a regra.
    connect(chckbxValorEspecial, &QCheckBox::toggled, this, &TfrmServicosPessoa::chckbxValorEspecialClick);
    connect(chckbxBloqueiaAcesso, &QCheckBox::toggled, this, &TfrmServicosPessoa::chckbxBloqueiaAcessoClick);
    connect(btbtnInclusaoServico, &QPushButton::clicked, this, &TfrmServicosPessoa::btbtnInclusaoServicoClick);
    connect(btbtnFechaInclusao, &QPushButton::clicked, this, &TfrmServicosPessoa::btbtnFechaInclusaoClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmServicosPessoa::DBGrid1DblClick);

    EnterAsTab::install(this);
    FormShow();
}

void TfrmServicosPessoa::setServicos(std::vector<PessoaServico> rows)
{
    m_rows = std::move(rows);
    model()->refresh();
    setCurrentRow(0);
}

// Criado logo antes de mostrar: a lista dos serviços relida, o primeiro
// escolhido e o painel de inclusão fechado.
void TfrmServicosPessoa::FormShow()
{
    guardSlot(ctx().dialogs(), [this] {
        reabreServicos();
        escolheServico(0);
        btbtnFechaInclusaoClick();
    });
}

void TfrmServicosPessoa::reabreServicos()
{
    const QSignalBlocker block(cmbbxServico);
    m_servicos = ctx().db().select(u"SELECT * FROM SERVICO ORDER BY DESCRICAO"_s);
    cmbbxServico->clear();
    for (const db::Row& r : m_servicos)
        cmbbxServico->addItem(r.text(u"DESCRICAO"), r.value(u"ID"));
    cmbbxServico->setCurrentIndex(-1);
}

const db::Row* TfrmServicosPessoa::servicoAtual() const
{
    const int i = cmbbxServico->currentIndex();
    return i >= 0 && i < int(m_servicos.size()) ? &m_servicos.at(size_t(i)) : nullptr;
}

void TfrmServicosPessoa::escolheServico(int index)
{
    if (index < 0 || index >= int(m_servicos.size()))
        return;
    if (cmbbxServico->currentIndex() == index)
        qryServicoAfterScroll();
    else
        cmbbxServico->setCurrentIndex(index);   // currentIndexChanged aplica os padrões
}

void TfrmServicosPessoa::spdbttnIncluirClick()
{
    pnlInclusao->show();
    escolheServico(0);
}

// Os padrões do serviço escolhido.
void TfrmServicosPessoa::qryServicoAfterScroll()
{
    const db::Row* s = servicoAtual();
    if (!s)
        return;
    mostraPadroes(*s);
    tmrHoraIni->setTime(horaOu(s->value(u"SERVICO_INICIO"), kInicioDoDia));
    tmrHoraFim->setTime(horaOu(s->value(u"SERVICO_FIM"), kFimDoDia));
}

void TfrmServicosPessoa::chckbxValorEspecialClick()
{
    const bool especial = chckbxValorEspecial->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edtDiaVencimento, edtValor, chckbxBloqueiaAcesso, edtTolerancia})
        w->setEnabled(especial);
    if (especial)
        return;
    if (const db::Row* s = servicoAtual())
        mostraPadroes(*s);
}

// Vencimento, valor, bloqueio e tolerância do serviço.
void TfrmServicosPessoa::mostraPadroes(const db::Row& s)
{
    mostraInteiro(edtDiaVencimento, s.value(u"DIA_VENCIMENTO"));
    edtValor->setValue(Money::fromDb(s.value(u"VALOR"), 2));
    chckbxBloqueiaAcesso->setChecked(s.toInt(u"BLOQUEAR_ACESSO") == 1);
    mostraInteiro(edtTolerancia, s.value(u"BLOQUEAR_TOLERANCIA"));
}

void TfrmServicosPessoa::chckbxBloqueiaAcessoClick()
{
    const bool bloqueia = chckbxBloqueiaAcesso->isChecked();
    edtTolerancia->setEnabled(bloqueia);
    if (bloqueia)
        return;
    if (const db::Row* s = servicoAtual())
        mostraInteiro(edtTolerancia, s->value(u"BLOQUEAR_TOLERANCIA"));
}

void TfrmServicosPessoa::btbtnInclusaoServicoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        const QDate inicio = QDate::fromString(dtedtDataInicio->text().trimmed(), kFormatoData);
        const db::Row* s = servicoAtual();
        if (!inicio.isValid() || edtDiaVencimento->wholeValue() <= 0 || m_servicos.empty() || !s) {
            ctx().dialogs().info(kIncompleto);
            return;
        }
        const qint64 id = s->toInt64(u"ID");
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const PessoaServico& r) { return r.servicoId == id; });
        if (it == m_rows.end())
            it = m_rows.insert(m_rows.end(), PessoaServico{});
        PessoaServico& r = *it;
        r.servicoId = id;
        r.pessoaId = responsavel();
        r.dataInicio = inicio;
        r.usarValoresEspeciais = chckbxValorEspecial->isChecked() ? 1 : 0;
        r.bloquearAcesso = chckbxBloqueiaAcesso->isChecked() ? 1 : 0;
        r.valor = edtValor->value().toDouble();
        r.diaVencimento = int(edtDiaVencimento->wholeValue());
        r.bloquearTolerancia = inteiroDe(edtTolerancia);
        r.descricao = s->text(u"DESCRICAO");
        r.intervaloInicio = tmrHoraIni->time();
        r.intervaloFim = tmrHoraFim->time();
        const int row = int(it - m_rows.begin());
        model()->refresh();
        setCurrentRow(row);
        btbtnFechaInclusaoClick();
    });
}

void TfrmServicosPessoa::btbtnFechaInclusaoClick()
{
    tmrHoraIni->setTime(kInicioDoDia);
    tmrHoraFim->setTime(kFimDoDia);
    dtedtDataInicio->clear();
    chckbxValorEspecial->setChecked(false);
    chckbxBloqueiaAcesso->setChecked(false);
    edtDiaVencimento->clear();
    edtValor->clear();
    edtTolerancia->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{edtTolerancia, edtDiaVencimento, edtValor, chckbxBloqueiaAcesso})
        w->setEnabled(false);
    pnlInclusao->hide();
}

// A linha no painel de inclusão: o serviço dela (com os padrões) e depois os
// valores da própria linha; "OK" então a sobrescreve.
void TfrmServicosPessoa::DBGrid1DblClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const PessoaServico r = m_rows.at(size_t(row));
    const auto s = std::find_if(m_servicos.begin(), m_servicos.end(),
                                [&](const db::Row& x) { return x.toInt64(u"ID") == r.servicoId; });
    if (s == m_servicos.end())
        return;   // serviço que não está mais no cadastro: "OK" gravaria outro
    pnlInclusao->show();
    escolheServico(int(s - m_servicos.begin()));
    dtedtDataInicio->setText(r.dataInicio.isValid() ? r.dataInicio.toString(kFormatoData) : QString());
    chckbxValorEspecial->setChecked(r.usarValoresEspeciais == 1);
    edtDiaVencimento->setValue(Money::fromRaw(qint64(r.diaVencimento) * Money::kScale));
    edtValor->setValue(Money::fromDouble(r.valor));
    chckbxBloqueiaAcesso->setChecked(r.bloquearAcesso == 1);
    if (r.bloquearTolerancia)
        edtTolerancia->setValue(Money::fromRaw(qint64(*r.bloquearTolerancia) * Money::kScale));
    else
        edtTolerancia->clear();
    tmrHoraIni->setTime(r.intervaloInicio.isValid() ? r.intervaloInicio : kInicioDoDia);
    tmrHoraFim->setTime(r.intervaloFim.isValid() ? r.intervaloFim : kFimDoDia);
}

void TfrmServicosPessoa::removeRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
}
