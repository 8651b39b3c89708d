#include "desk/PagamentoPage.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/fee/FeeCalculator.h"
#include "core/print/DocumentPrinter.h"
#include "core/untDados.h"
#include "desk/CaixaPage.h"
#include "desk/untControleEntradas.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NumberEdit.h"

#include <algorithm>

#include <QComboBox>
#include <QTime>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDataHora = u"dd/MM/yyyy HH:mm:ss"_s;
const QString kPrazo = u"Prazo para sair "_s;
const QString kNenhum = u"Nenhum"_s;

// O ticket com o veículo, o tipo e quem o entrou (a entrada do monitor não
// tem usuário). Só os que estão no pátio; identificador repetido: o mais novo.
const QString kTicketSql =
    u"SELECT T.ID, T.ESTADO, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.CANCELAMENTO_USUARIO_ID, V.PLACA,"
    u" TV.DESCRICAO, T.VEICULO_ID, T.TIPO_VEICULO_ID, T.PAGTO_DATA_HORA, T.CONVENIO_ID, T.PAGTO_USUARIO_ID,"
    u" T.PAGTO_VALOR, T.PAGTO_TARIFA_USADA, U.NOME_USUARIO, T.TIPO_PAGAMENTO, T.OBS, T.VALOR_DINHEIRO,"
    u" T.CPF_CNPJ_CLIENTE, T.DESCONTO, T.CANCELADO, T.SAIDA_CONFIRMADO"
    u" FROM TICKETS T"
    u" JOIN TIPOS_VEICULO TV ON TV.ID_TIPO = T.TIPO_VEICULO_ID"
    u" LEFT JOIN USUARIO U ON U.ID_USUARIO = T.ENTRADA_USUARIO_ID"
    u" LEFT JOIN VEICULO V ON V.ID = T.VEICULO_ID"
    u" WHERE T.CANCELADO = 0 AND T.SAIDA_CONFIRMADO = 0 AND "_s;

const QStringList kTiposConvenio{u"Valor Fixo"_s, u"Percentual"_s, u"Desconto"_s, u"Minutos"_s};

bool soDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QDateTime lido(const db::Row& r, QStringView coluna)
{
    const QDateTime v = r.value(coluna).toDateTime();
    return v.isValid() ? toNaive(v) : QDateTime();
}

QString mostra(const QDateTime& v)
{
    return v.isValid() ? v.toString(kDataHora) : QString();
}

NumberEdit* valorEdit(const char* nome, QWidget* parent, bool editavel)
{
    auto* e = new NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxIntegerDigits(16);   // NUMERIC(18,2)
    if (!editavel) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QLineEdit* leitura(const char* nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Um valor na caixa; nenhum: a caixa esvaziada.
void poe(NumberEdit* e, std::optional<Money> v)
{
    if (v)
        e->setValue(*v);
    else
        e->clear();
}

} // namespace

QString PagamentoPage::informeJustificativaText() { return u"Informe a justificativa do desconto"_s; }
QString PagamentoPage::naoPagavelText() { return u"Não pode ser pago"_s; }
QString PagamentoPage::imprimirComprovanteText() { return u"Deseja imprimir o comprovante?"_s; }

PagamentoPage::PagamentoPage(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    buildUi();
}

void PagamentoPage::buildUi()
{
    setObjectName(u"tbshPagTicket"_s);
    auto* form = new QFormLayout(this);

    cmbbxTipoPesquisa = new QComboBox(this);
    cmbbxTipoPesquisa->setObjectName(u"cmbbxTipoPesquisa"_s);
    cmbbxTipoPesquisa->addItems({u"Nº Ticket"_s, u"Identificador"_s});
    cmbbxTipoPesquisa->setCurrentIndex(1);
    form->addRow(u"Pesquisar por"_s, cmbbxTipoPesquisa);

    auto* busca = new QHBoxLayout;
    edtNumeroPagamento = new QLineEdit(this);
    edtNumeroPagamento->setObjectName(u"edtNumeroPagamento"_s);
    edtNumeroPagamento->setMaxLength(20);   // TICKETS.IDENTIFICADOR
    edtNumeroPagamento->installEventFilter(this);
    btbtnPesquisaPag = new QPushButton(u"Pesquisar"_s, this);
    btbtnPesquisaPag->setObjectName(u"btbtnPesquisaPag"_s);
    busca->addWidget(edtNumeroPagamento, 1);
    busca->addWidget(btbtnPesquisaPag);
    form->addRow(u"Número"_s, busca);

    edtStatusPagamento = leitura("edtStatusPagamento", this);
    form->addRow(u"Status"_s, edtStatusPagamento);
    edtDataEntradaPagamento = leitura("edtDataEntradaPagamento", this);
    form->addRow(u"Data/Hora Entrada"_s, edtDataEntradaPagamento);
    lblDataPagamento = new QLabel(u"Data/Hora Pagamento"_s, this);
    lblDataPagamento->setObjectName(u"lblDataPagamento"_s);
    edtDataPagamento = leitura("edtDataPagamento", this);
    form->addRow(lblDataPagamento, edtDataPagamento);

    auto* prazo = new QHBoxLayout;
    lblLimiteSaida = new QLabel(u"Limite de Saída"_s, this);
    lblLimiteSaida->setObjectName(u"lblLimiteSaida"_s);
    edtLimiteSaida = leitura("edtLimiteSaida", this);
    edtLimiteSaida->setAutoFillBackground(true);
    btbtnRecalcular = new QPushButton(u"Calcular"_s, this);
    btbtnRecalcular->setObjectName(u"btbtnRecalcular"_s);
    btbtnRecalcular->hide();
    prazo->addWidget(edtLimiteSaida, 1);
    prazo->addWidget(btbtnRecalcular);
    form->addRow(lblLimiteSaida, prazo);

    edtTempoPermanencia = leitura("edtTempoPermanencia", this);
    form->addRow(u"Tempo de permanência"_s, edtTempoPermanencia);

    cmbbxConvenio = new QComboBox(this);
    cmbbxConvenio->setObjectName(u"cmbbxConvenio"_s);
    cmbbxConvenio->addItem(kNenhum, 0);
    cmbbxConvenio->setEnabled(false);
    form->addRow(u"Convênio"_s, cmbbxConvenio);
    lblDesconto1 = new QLabel(u"Desconto"_s, this);
    lblDesconto1->setObjectName(u"lblDesconto1"_s);
    edtConvenio = valorEdit("edtConvenio", this, false);
    lblDesconto1->hide();
    edtConvenio->hide();
    form->addRow(lblDesconto1, edtConvenio);
    lblDesconto = new QLabel(u"Desconto"_s, this);
    lblDesconto->setObjectName(u"lblDesconto"_s);
    crrncedtDesconto = valorEdit("crrncedtDesconto", this, false);
    crrncedtDesconto->setEnabled(false);
    form->addRow(lblDesconto, crrncedtDesconto);
    edtMotivoDesconto = new QLineEdit(this);
    edtMotivoDesconto->setObjectName(u"edtMotivoDesconto"_s);
    edtMotivoDesconto->setMaxLength(100);   // TICKETS.OBS, CAIXA.DESCRICAO
    habilitaJustificativa(false);
    form->addRow(u"Justificativa"_s, edtMotivoDesconto);
    crrncedtValorPagar = valorEdit("crrncedtValorPagar", this, false);
    form->addRow(u"Valor a Pagar"_s, crrncedtValorPagar);

    cmbbxFormaPagamento = new QComboBox(this);
    cmbbxFormaPagamento->setObjectName(u"cmbbxFormaPagamento"_s);
    cmbbxFormaPagamento->addItems({u"Dinheiro"_s, u"Cheque"_s, u"Cartão Crédito"_s, u"Cartão Débito"_s,
                                   u"Transf. Bancária"_s, u"Outros"_s});
    form->addRow(u"Forma de Pagamento"_s, cmbbxFormaPagamento);
    crrnedtDinheiro = valorEdit("crrnedtDinheiro", this, true);
    crrnedtDinheiro->setAllowNegative(false);
    form->addRow(u"Dinheiro"_s, crrnedtDinheiro);
    crrncedtTroco = valorEdit("crrncedtTroco", this, false);
    form->addRow(u"Troco"_s, crrncedtTroco);
    edtCNPJCliente = new QLineEdit(this);
    edtCNPJCliente->setObjectName(u"edtCNPJCliente"_s);
    edtCNPJCliente->setMaxLength(20);       // TICKETS.CPF_CNPJ_CLIENTE
    form->addRow(u"CNPJ/CPF Cliente"_s, edtCNPJCliente);
    edtTabelaUtilizada = leitura("edtTabelaUtilizada", this);
    form->addRow(u"Tabela Utilizada"_s, edtTabelaUtilizada);

    auto* acoes = new QHBoxLayout;
    btbtnGravaPagamento = new QPushButton(u"Gravar"_s, this);
    btbtnGravaPagamento->setObjectName(u"btbtnGravaPagamento"_s);
    btbtnGravaPagamento->setEnabled(false);
    btbtnVoltaPagamento = new QPushButton(u"Voltar"_s, this);
    btbtnVoltaPagamento->setObjectName(u"btbtnVoltaPagamento"_s);
    acoes->addWidget(btbtnGravaPagamento);
    acoes->addWidget(btbtnVoltaPagamento);
    acoes->addStretch();
    form->addRow(acoes);

    connect(btbtnPesquisaPag, &QPushButton::clicked, this, &PagamentoPage::btbtnPesquisaPagClick);
    connect(btbtnRecalcular, &QPushButton::clicked, this, &PagamentoPage::btbtnRecalcularClick);
    connect(btbtnGravaPagamento, &QPushButton::clicked, this, &PagamentoPage::btbtnGravaPagamentoClick);
    connect(btbtnVoltaPagamento, &QPushButton::clicked, this, &PagamentoPage::btbtnVoltaPagamentoClick);
    connect(cmbbxConvenio, &QComboBox::activated, this, &PagamentoPage::cmbbxConvenioChange);
    connect(cmbbxFormaPagamento, &QComboBox::currentIndexChanged, this, &PagamentoPage::cmbbxFormaPagamentoChange);
    connect(crrnedtDinheiro, &QLineEdit::textEdited, this, &PagamentoPage::crrnedtDinheiroPropertiesChange);
}

void PagamentoPage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

bool PagamentoPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNumeroPagamento && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtNumeroPagamentoExit();
    }
    return QWidget::eventFilter(watched, event);
}

void PagamentoPage::edtNumeroPagamentoExit()
{
    try {
        const QString semZeros = TiraZerosEsq(edtNumeroPagamento->text());
        if (semZeros != edtNumeroPagamento->text())
            edtNumeroPagamento->setText(semZeros);
    } catch (...) {
    }
}

void PagamentoPage::esvaziaConvenios()
{
    cmbbxConvenio->clear();
}

// --- controles auxiliares ---

void PagamentoPage::corDoPrazo(bool vencido)
{
    QPalette p = edtLimiteSaida->parentWidget()->palette();
    if (vencido)
        p.setColor(QPalette::Base, Qt::red);
    edtLimiteSaida->setPalette(p);
}

void PagamentoPage::habilitaJustificativa(bool on)
{
    edtMotivoDesconto->setEnabled(on);
    edtMotivoDesconto->setReadOnly(!on);
    edtMotivoDesconto->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void PagamentoPage::setStayText(const QDateTime& inicio, const QDateTime& fim)
{
    const fee::StayParts s = fee::stayParts(inicio, fim);
    QString t;
    if (s.dias > 0)
        t += QString::number(s.dias) + u" dia(s) "_s;
    if (s.horas > 0)
        t += QString::number(s.horas) + u" hora(s) "_s;
    if (s.minutos > 0)
        t += QString::number(s.minutos) + u" minutos(s) "_s;
    edtTempoPermanencia->setText(t);
}

// A tarifa é arredondada a centavos aqui, uma vez.
Money PagamentoPage::calculaTarifa(const QString& tipoVeiculo, const QDateTime& inicio, const QDateTime& fim,
                                   QString& tabela)
{
    return Money::fromDouble(m_ctx.dados().CalculaEstacionamento(tipoVeiculo, inicio, fim, tabela))
        .roundedToCents();
}

void PagamentoPage::carregaConvenios()
{
    const db::Rows rows = m_ctx.db().select(u"SELECT ID, DESCRICAO FROM CONVENIO ORDER BY DESCRICAO"_s);
    cmbbxConvenio->clear();
    cmbbxConvenio->addItem(kNenhum, 0);
    for (const db::Row& r : rows)
        cmbbxConvenio->addItem(r.text(u"DESCRICAO"), r.toInt(u"ID"));
    cmbbxConvenio->setCurrentIndex(0);
}

// --- valores derivados ---

void PagamentoPage::setDesconto(std::optional<Money> v)
{
    poe(crrncedtDesconto, v);
    crrncedtDescontoPropertiesChange();
}

void PagamentoPage::setValorPagar(std::optional<Money> v)
{
    poe(crrncedtValorPagar, v);
    crrncedtValorPagarPropertiesChange();
}

void PagamentoPage::setDinheiro(std::optional<Money> v)
{
    poe(crrnedtDinheiro, v);
    crrnedtDinheiroPropertiesChange();
}

void PagamentoPage::crrncedtDescontoPropertiesChange()
{
    if (!m_quieto)
        setValorPagar(pValorPagar - crrncedtDesconto->value());
}

void PagamentoPage::crrncedtValorPagarPropertiesChange()
{
    if (m_quieto)
        return;
    if (cmbbxFormaPagamento->currentIndex() == 0)
        setDinheiro(crrncedtValorPagar->value());
    else
        setDinheiro(std::nullopt);
}

void PagamentoPage::cmbbxFormaPagamentoChange()
{
    if (!m_quieto && cmbbxFormaPagamento->currentIndex() != 0)
        setDinheiro(Money());
}

void PagamentoPage::crrnedtDinheiroPropertiesChange()
{
    if (m_quieto)
        return;
    const Money dinheiro = crrnedtDinheiro->value();
    const Money valor = crrncedtValorPagar->value();
    crrncedtTroco->setValue(dinheiro > valor ? dinheiro - valor : Money());
}

// --- pesquisa ---

void PagamentoPage::btbtnPesquisaPagClick()
{
    // A saída da caixa corre antes, como num clique que tira o foco dela.
    if (edtNumeroPagamento->hasFocus())
        edtNumeroPagamentoExit();
    guarded([this] { pesquisar(std::nullopt); });
}

void PagamentoPage::btbtnRecalcularClick()
{
    // Cobra de novo o ticket mostrado, pela chave: o texto poderia achar outro.
    guarded([this] {
        if (!m_ticketId)
            return;
        Recalcular = true;
        pesquisar(m_ticketId);
    });
}

// Limpa os valores sem deixar os derivados correrem.
void PagamentoPage::limpaValores()
{
    const bool antes = m_quieto;
    m_quieto = true;
    crrncedtDesconto->clear();
    crrncedtValorPagar->clear();
    crrncedtTroco->clear();
    crrnedtDinheiro->clear();
    m_quieto = antes;
}

// Pesquisa vazia ou sem resultado: nenhum ticket fica armado.
void PagamentoPage::desarma()
{
    m_ticketId.reset();
    m_pagtoLido = QVariant();
    m_horaSair.clear();
    btbtnGravaPagamento->setEnabled(false);
    pValorPagarBruto = Money();
    pValorPagar = Money();
    limpaValores();
    edtStatusPagamento->clear();
    edtDataEntradaPagamento->clear();
    edtDataPagamento->clear();
    edtLimiteSaida->clear();
    edtTempoPermanencia->clear();
    edtTabelaUtilizada->clear();
    cmbbxConvenio->setEnabled(false);
}

void PagamentoPage::pesquisar(std::optional<int> porId)
{
    TDados& dados = m_ctx.dados();
    db::Db& db = m_ctx.db();

    // 1. Volta ao estado sem convênio.
    m_exigeJustificativa.clear();
    carregaConvenios();
    lblDesconto1->setText(u"Desconto"_s);
    lblDesconto1->hide();
    edtConvenio->hide();
    crrncedtDesconto->setEnabled(false);
    habilitaJustificativa(false);
    corDoPrazo(false);
    btbtnRecalcular->hide();
    m_horaSair.clear();
    const std::optional<db::Row> conf =
        db.selectOne(u"SELECT TEMPO_MAXIMO_SAIDA_TICKET FROM CONFIGURACAO"_s);
    const int tempoMaximo = conf ? conf->toInt(u"TEMPO_MAXIMO_SAIDA_TICKET") : 0;

    // 2. Nada digitado.
    const QString texto = edtNumeroPagamento->text();
    if (!porId && texto.trimmed().isEmpty()) {
        Recalcular = false;
        desarma();
        return;
    }

    // 3. O ticket: pela chave ("Nº Ticket" com menos de 10 caracteres, ou
    // "Calcular"), senão pelo identificador como digitado.
    const bool porNumero = cmbbxTipoPesquisa->currentIndex() == 0;
    db::Rows rows;
    if (porId) {
        rows = db.select(kTicketSql + u"T.ID = :ID"_s, {{u"ID"_s, *porId}});
    } else if (porNumero && texto.size() < 10) {
        if (soDigitos(texto.trimmed()))
            rows = db.select(kTicketSql + u"T.ID = :ID"_s, {{u"ID"_s, texto.trimmed().toInt()}});
    } else {
        rows = db.select(kTicketSql + u"T.IDENTIFICADOR = :IDENT ORDER BY T.ID DESC"_s,
                         {{u"IDENT"_s, texto}});
    }

    // 4. Não achou.
    if (rows.empty()) {
        desarma();
        m_ctx.dialogs().info(TfrmControleEntradas::ticketNaoEncontradoText());
        edtNumeroPagamento->setFocus();
        Recalcular = false;
        return;
    }

    // 5. Achou.
    const db::Row& r = rows.front();
    m_ticketId = r.toInt(u"ID");
    m_estadoLido = r.toInt(u"ESTADO");
    m_pagtoLido = r.value(u"PAGTO_DATA_HORA");
    edtNumeroPagamento->setText(porNumero ? QString::number(*m_ticketId) : r.text(u"IDENTIFICADOR"));
    const QDateTime entrada = lido(r, u"ENTRADA_DATA_HORA");
    const QDateTime pagto = lido(r, u"PAGTO_DATA_HORA");
    // Hora do pagamento ao segundo: é ela que fica gravada.
    QDateTime agora = m_ctx.clock().now();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));

    // Outro estado (dados importados ou antigos): nada a cobrar, nada armado.
    if (m_estadoLido != 0 && m_estadoLido != 1) {
        Recalcular = false;
        desarma();
        edtStatusPagamento->setText(naoPagavelText());
        edtDataEntradaPagamento->setText(mostra(entrada));
        return;
    }

    // 6. Pago: mostra o pagamento gravado.
    if (m_estadoLido == 1) {
        m_quieto = true;
        edtStatusPagamento->setText(u"Pago"_s);
        edtDataEntradaPagamento->setText(mostra(entrada));
        edtDataPagamento->setText(mostra(pagto));
        setStayText(entrada, pagto);
        cmbbxConvenio->setEnabled(false);
        crrncedtDesconto->setValue(Money::fromDb(r.value(u"DESCONTO"), 2));
        edtMotivoDesconto->setText(r.text(u"OBS"));
        const Money pago = Money::fromDb(r.value(u"PAGTO_VALOR"), 2);
        crrncedtValorPagar->setValue(pago);
        pValorPagar = pago;
        cmbbxFormaPagamento->setCurrentIndex(std::clamp(r.toInt(u"TIPO_PAGAMENTO"), 0, 5));
        const Money dinheiro = Money::fromDb(r.value(u"VALOR_DINHEIRO"), 2);
        crrnedtDinheiro->setValue(dinheiro);
        crrncedtTroco->setValue(dinheiro > pago ? dinheiro - pago : Money());
        edtCNPJCliente->setText(r.text(u"CPF_CNPJ_CLIENTE"));
        m_quieto = false;
        btbtnGravaPagamento->setEnabled(false);
        if (!r.isNull(u"PAGTO_TARIFA_USADA")) {
            const std::optional<db::Row> t = db.selectOne(
                u"SELECT DESCRICAO FROM TABELA_PRECO WHERE ID = :ID"_s,
                {{u"ID"_s, r.toInt(u"PAGTO_TARIFA_USADA")}});
            if (t)
                edtTabelaUtilizada->setText(t->text(u"DESCRICAO"));
        }
        const QDateTime limite = pagto.addSecs(qint64(tempoMaximo) * 60);
        edtLimiteSaida->setText(kPrazo + (limite.isValid() ? limite.toString(u"HH:mm"_s) : QString()));
        if (limite.isValid() && agora > limite) {
            corDoPrazo(true);
            btbtnRecalcular->show();
        }
    }

    // 7. Cobrança: ticket aberto, ou pago cobrado de novo desde o último pagamento.
    if (m_estadoLido == 0 || (Recalcular && m_estadoLido == 1)) {
        corDoPrazo(false);
        btbtnRecalcular->hide();
        edtStatusPagamento->setText(u"Aberto"_s);
        m_inicio = Recalcular ? pagto : entrada;
        m_pagamento = agora;
        edtDataEntradaPagamento->setText(mostra(m_inicio));
        edtDataPagamento->setText(mostra(m_pagamento));
        m_tipoVeiculo = r.text(u"TIPO_VEICULO_ID");
        setStayText(m_inicio, m_pagamento);

        const Money tarifa = calculaTarifa(m_tipoVeiculo, m_inicio, m_pagamento, pTabela);
        pValorPagarBruto = tarifa;
        pValorPagar = tarifa;
        setDesconto(Money());
        edtMotivoDesconto->clear();
        cmbbxFormaPagamento->setCurrentIndex(0);
        setDinheiro(Money());
        crrncedtTroco->setValue(Money());
        edtCNPJCliente->setText(r.text(u"CPF_CNPJ_CLIENTE"));
        btbtnGravaPagamento->setEnabled(true);
        setValorPagar(tarifa);
        cmbbxConvenio->setEnabled(true);
        cmbbxConvenio->setCurrentIndex(0);
        edtTabelaUtilizada->setText(pTabela);

        m_horaSair = m_pagamento.addSecs(qint64(tempoMaximo) * 60).toString(u"HH:mm"_s);
        edtLimiteSaida->setText(kPrazo + m_horaSair);
    }

    // 8. Vale uma pesquisa; sem caixa aberto não grava.
    Recalcular = false;
    if (dados.pCaixaAberto != u"S"_s)
        btbtnGravaPagamento->setEnabled(false);
}

// --- convênio ---

void PagamentoPage::semConvenio()
{
    cmbbxConvenio->setCurrentIndex(0);
    m_exigeJustificativa.clear();
    pValorPagar = pValorPagarBruto;
    setDesconto(std::nullopt);
    setValorPagar(pValorPagarBruto);
    edtMotivoDesconto->clear();
    lblDesconto1->hide();
    edtConvenio->hide();
    crrncedtDesconto->setEnabled(false);
    habilitaJustificativa(false);
}

void PagamentoPage::cmbbxConvenioChange()
{
    guarded([this] {
        if (cmbbxConvenio->currentIndex() <= 0) {
            semConvenio();
            return;
        }
        setValorPagar(pValorPagarBruto);
        m_exigeJustificativa.clear();
        crrncedtDesconto->setEnabled(true);
        habilitaJustificativa(true);
        lblDesconto1->show();
        edtConvenio->show();
        if (!m_ticketId || !cmbbxConvenio->isEnabled())
            return;

        const std::optional<db::Row> c = m_ctx.db().selectOne(
            u"SELECT TIPO, VALOR, EXIGIR_JUSTIFICATIVA FROM CONVENIO WHERE ID = :ID"_s,
            {{u"ID"_s, cmbbxConvenio->currentData().toInt()}});
        if (!c)
            return;
        m_exigeJustificativa = c->toInt(u"EXIGIR_JUSTIFICATIVA") == 1 ? u"S"_s : u"N"_s;
        const int tipo = c->toInt(u"TIPO");
        const QString rotulo = tipo >= 0 && tipo < kTiposConvenio.size() ? kTiposConvenio[tipo] : QString();
        lblDesconto1->setText(rotulo);
        const Money valor = Money::fromDb(c->value(u"VALOR"), 2);
        edtConvenio->setValue(valor);
        // Toda cobrança de uma pesquisa vale para o momento dela, o que fica gravado.
        CalculaConvenio(valor, rotulo, m_tipoVeiculo, m_inicio, m_pagamento);
    });
}

void PagamentoPage::CalculaConvenio(Money pValorConvenio, const QString& pTipoConvenio,
                                    const QString& pTipoVeiculo, const QDateTime& pEntrada,
                                    const QDateTime& pSaida)
{
    pValorPagar = pValorPagarBruto;
    setDesconto(Money());
    setValorPagar(pValorPagarBruto);

    std::optional<Money> desconto;
    if (pTipoConvenio == kTiposConvenio[3]) {
        // A tarifa de uma permanência mais curta; a tabela gravada segue a da pesquisa.
        const qint64 minutos = pValorConvenio.raw() / Money::kScale;
        QString tabela;
        const Money tarifa = calculaTarifa(pTipoVeiculo, pEntrada, pSaida.addSecs(-minutos * 60), tabela);
        pValorPagar = tarifa;
        setValorPagar(tarifa);
    } else if (pTipoConvenio == kTiposConvenio[0]) {
        pValorPagar = pValorConvenio;
        setValorPagar(pValorConvenio);
    } else if (pTipoConvenio == kTiposConvenio[2]) {
        desconto = pValorConvenio;
    } else if (pTipoConvenio == kTiposConvenio[1]) {
        // Arredondado uma vez: 12,55 % de 10,00 dá 1,26 no ticket, no caixa e no cupom.
        Money d = crrncedtValorPagar->value().mulPercent(pValorConvenio).roundedToCents();
        desconto = d.isNegative() ? Money() : d;
    }

    if (desconto) {
        // Um desconto maior que a tarifa deixa o valor em 0,00; o desconto
        // guardado não passa do que foi cobrado (15,00 sobre 10,00 fica 10,00).
        const Money teto = std::max(pValorPagar, Money());
        setDesconto(*desconto > teto ? teto : *desconto);
    }
    if (crrncedtValorPagar->value().isNegative()) {
        pValorPagar = Money();
        setValorPagar(Money());
    }
}

// --- gravação ---

void PagamentoPage::btbtnGravaPagamentoClick()
{
    guarded([this] { gravar(); });
}

void PagamentoPage::gravar()
{
    if (!m_ticketId)
        return;
    if (m_exigeJustificativa == u"S"_s && edtMotivoDesconto->text().trimmed().isEmpty()) {
        m_ctx.dialogs().info(informeJustificativaText());
        edtMotivoDesconto->setFocus();
        return;
    }

    TDados& dados = m_ctx.dados();
    const int id = *m_ticketId;
    const Money valor = crrncedtValorPagar->value().roundedToCents();
    const Money desconto = crrncedtDesconto->value().roundedToCents();
    const Money dinheiro = crrnedtDinheiro->value().roundedToCents();
    const QString justificativa = edtMotivoDesconto->text();
    bool numero = false;
    const int tarifa = BuscaCodigo(edtTabelaUtilizada->text(), u"-"_s).toInt(&numero);
    const QVariant tarifaUsada = numero ? QVariant(tarifa) : db::null<int>();
    const QVariant pagtoLido = m_pagtoLido.isNull() ? db::null<QDateTime>() : m_pagtoLido;
    const QDateTime pagamento = m_pagamento;

    enum class Outcome { Saved, Fechado };
    Outcome outcome = Outcome::Saved;
    try {
        outcome = m_ctx.db().action([&](db::Transaction& tx) {
            const db::Rows aberta = tx.select(
                u"SELECT USUARIO_ID FROM INICIA_CAIXA WHERE ID_INICIA = :ID AND FECHADO = 'N' WITH LOCK"_s,
                {{u"ID"_s, dados.pIDCaixa}});
            if (aberta.empty())
                return Outcome::Fechado;
            const QVariant operador = aberta.front().value(u"USUARIO_ID");
            const QVariant usu = operador.isNull() ? db::null<int>() : operador;
            tx.execExpectOne(
                u"UPDATE TICKETS SET ESTADO = 1, HORA_SAIR = :HORA, PAGTO_DATA_HORA = :PAGTO,"
                u" PAGTO_USUARIO_ID = :USU, PAGTO_VALOR = PAGTO_VALOR + :VALOR, PAGTO_TARIFA_USADA = :TARIFA,"
                u" TIPO_PAGAMENTO = :TIPO, OBS = :OBS, VALOR_DINHEIRO = :DINHEIRO, CPF_CNPJ_CLIENTE = :DOC,"
                u" DESCONTO = :DESCONTO"
                u" WHERE ID = :ID AND ESTADO = :LIDO AND PAGTO_DATA_HORA IS NOT DISTINCT FROM :PAGTO_LIDO"
                u" AND SAIDA_CONFIRMADO = 0 AND CANCELADO = 0"_s,
                {{u"HORA"_s, m_horaSair}, {u"PAGTO"_s, pagamento}, {u"USU"_s, usu}, {u"VALOR"_s, valor.bind2()},
                 {u"TARIFA"_s, tarifaUsada}, {u"TIPO"_s, cmbbxFormaPagamento->currentIndex()},
                 {u"OBS"_s, justificativa}, {u"DINHEIRO"_s, dinheiro.bind2()},
                 {u"DOC"_s, edtCNPJCliente->text()}, {u"DESCONTO"_s, desconto.bind2()}, {u"ID"_s, id},
                 {u"LIDO"_s, m_estadoLido}, {u"PAGTO_LIDO"_s, pagtoLido}});
            tx.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, TICKET_ID, ORIGEM,"
                    u" USUARIO_ID) VALUES (0, :INICIA, :DATA, :DESC, :CREDITO, :TICKET, 4, :USU)"_s,
                    {{u"INICIA"_s, dados.pIDCaixa}, {u"DATA"_s, pagamento}, {u"DESC"_s, justificativa},
                     {u"CREDITO"_s, valor.bind2()}, {u"TICKET"_s, id}, {u"USU"_s, usu}});
            return Outcome::Saved;
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        // Pago, saído ou cancelado por outra estação depois da pesquisa.
        m_ctx.dialogs().info(ticketPerdidoText(m_ctx.db(), id, TfrmControleEntradas::ticketNaoEncontradoText()));
        btbtnVoltaPagamentoClick();
        return;
    }
    if (outcome == Outcome::Fechado) {
        // Nada gravado; a página fica e "Gravar" segue a sessão de agora.
        m_ctx.dialogs().info(caixaIndisponivelText(dados.pCaixaAberto == u"S"_s));
        dados.CarregaCaixaAberto();
        btbtnGravaPagamento->setEnabled(dados.pCaixaAberto == u"S"_s);
        return;
    }

    // Pago: o ticket deixa de estar armado antes de qualquer pergunta.
    m_ticketId.reset();
    guarded([&] {
        if (m_ctx.dialogs().confirm(imprimirComprovanteText(), u"Tavolim"_s, false)) {
            if (print::PrintSink* sink = m_ctx.printSink()) {
                DocumentPrinter printer(m_ctx, *sink);
                printer.ImprimirPagamentoCupom(id);
            }
        }
    });
    btbtnVoltaPagamentoClick();
}

// --- limpeza ---

void PagamentoPage::btbtnVoltaPagamentoClick()
{
    Recalcular = false;
    lblDataPagamento->setText(u"Data/Hora Pagamento"_s);
    lblLimiteSaida->setText(u"Limite de Saída"_s);
    corDoPrazo(false);
    m_ticketId.reset();
    pValorPagarBruto = Money();
    pValorPagar = Money();
    m_quieto = true;
    edtNumeroPagamento->clear();
    edtStatusPagamento->clear();
    edtDataEntradaPagamento->clear();
    edtDataPagamento->clear();
    edtLimiteSaida->clear();
    edtTempoPermanencia->clear();
    edtCNPJCliente->clear();
    edtMotivoDesconto->clear();
    edtTabelaUtilizada->clear();
    cmbbxFormaPagamento->setCurrentIndex(0);
    m_quieto = false;
    limpaValores();
    btbtnRecalcular->hide();
    edtNumeroPagamento->setFocus();
}
