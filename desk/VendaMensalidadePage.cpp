#include "desk/VendaMensalidadePage.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "core/print/DocumentPrinter.h"
#include "core/untDados.h"
#include "core/untPesquisaRapida.h"
#include "desk/CaixaPage.h"
#include "desk/VendaCaixa.h"
#include "desk/VendaGrade.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOrigemMensalidade = 5;
constexpr int kCrachaMax = 20;   // PESSOA.CRACHA

std::optional<int> optInt(const db::Row& r, QStringView column)
{
    return r.isNull(column) ? std::nullopt : std::optional<int>(r.toInt(column));
}

} // namespace

// --- lista de contas ---

ContaReceberModel::ContaReceberModel(QObject* parent)
    : CopiedRowsModel({u"Nº"_s, u"Serviço/Produto"_s, u"Vencimento"_s, u"Valor"_s, u"Observação"_s, u"Baixado"_s,
                       u"Data Pag."_s, u"Valor Pago"_s},
                      parent)
{
}

QVariant ContaReceberModel::cell(const ContaReceberRow& r, int, int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ColId: return QString::number(r.id);
        case ColDescricao: return r.descricao;
        case ColVencimento: return r.vencimento.toString(u"dd/MM/yyyy"_s);
        case ColValor: return r.valor.toBR();
        case ColObs: return r.observacao;
        case ColQuitado: return QString::number(r.quitado);
        case ColPagtoData: return r.pagtoData.isValid() ? r.pagtoData.toString(u"dd/MM/yyyy"_s) : QString();
        case ColPagtoValor: return r.pagtoValor.toBR();
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (column == ColValor || column == ColPagtoValor))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// --- página ---

QString VendaMensalidadePage::selecionePessoaText() { return u"Selecione a pessoa corretamente."_s; }
QString VendaMensalidadePage::informeDadosText() { return u"Informe os dados corretamente."_s; }
QString VendaMensalidadePage::confirmaRecebimentoText() { return u"Confirma o recebimento da conta?"_s; }
QString VendaMensalidadePage::imprimirReciboText() { return u"Deseja imprimir o recibo?"_s; }
QString VendaMensalidadePage::contaJaBaixadaText()
{
    return u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;
}

VendaMensalidadePage::VendaMensalidadePage(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ownPicker(std::make_unique<DialogSearchPicker>(ctx)),
      m_picker(m_ownPicker.get())
{
    setObjectName(u"tbshtPagmensalidade"_s);
    auto* v = new QVBoxLayout(this);

    auto* filtro = new QHBoxLayout;
    edtCracha = new QLineEdit(this);
    edtCracha->setObjectName(u"edtCracha"_s);
    edtCracha->setMaxLength(kCrachaMax);
    edtCracha->installEventFilter(this);
    edtPessoa = new QLineEdit(this);
    edtPessoa->setObjectName(u"edtPessoa"_s);
    edtPessoa->setReadOnly(true);
    edtPessoaPesquisa = new QToolButton(this);
    edtPessoaPesquisa->setObjectName(u"edtPessoaPesquisa"_s);
    edtPessoaPesquisa->setText(u"..."_s);
    edtPessoaLimpa = new QToolButton(this);
    edtPessoaLimpa->setObjectName(u"edtPessoaLimpa"_s);
    edtPessoaLimpa->setText(u"X"_s);
    btbtnFiltrar = new QPushButton(u"Pesquisar"_s, this);
    btbtnFiltrar->setObjectName(u"btbtnFiltrar"_s);
    filtro->addWidget(new QLabel(u"Nº Crachá"_s, this));
    filtro->addWidget(edtCracha);
    filtro->addWidget(new QLabel(u"Pessoa"_s, this));
    filtro->addWidget(edtPessoa, 1);
    filtro->addWidget(edtPessoaPesquisa);
    filtro->addWidget(edtPessoaLimpa);
    filtro->addWidget(btbtnFiltrar);
    v->addLayout(filtro);

    pnlConta = new QWidget(this);
    pnlConta->setObjectName(u"pnlConta"_s);
    auto* contaLayout = new QVBoxLayout(pnlConta);
    grpbxRecebimento = new QGroupBox(u"Recebimento"_s, pnlConta);
    grpbxRecebimento->setObjectName(u"grpbxRecebimento"_s);
    auto* form = new QFormLayout(grpbxRecebimento);
    dtedtDataPagamento = new QLineEdit(grpbxRecebimento);
    dtedtDataPagamento->setObjectName(u"dtedtDataPagamento"_s);
    dtedtDataPagamento->setInputMask(u"99/99/9999"_s);
    edtValorPago = new NumberEdit(grpbxRecebimento);
    edtValorPago->setObjectName(u"edtValorPago"_s);
    edtValorPago->setMaxIntegerDigits(13);
    cmbbxFormaPag = new QComboBox(grpbxRecebimento);
    cmbbxFormaPag->setObjectName(u"cmbbxFormaPag"_s);
    cmbbxFormaPag->addItems({u"Dinheiro"_s, u"Cheque"_s, u"Cartão Crédito"_s, u"Cartão Débito"_s,
                             u"Transf. Bancária"_s, u"Outros"_s});
    edtMulta = somenteLeitura(new NumberEdit(grpbxRecebimento));
    edtMulta->setObjectName(u"edtMulta"_s);
    btbtnBaixarConta = new QPushButton(u"Baixar"_s, grpbxRecebimento);
    btbtnBaixarConta->setObjectName(u"btbtnBaixarConta"_s);
    btbtnCancelar = new QPushButton(u"Cancelar"_s, grpbxRecebimento);
    btbtnCancelar->setObjectName(u"btbtnCancelar"_s);
    form->addRow(u"Data pagamento"_s, dtedtDataPagamento);
    form->addRow(u"Valor Pago"_s, edtValorPago);
    form->addRow(u"Forma de Pagamento"_s, cmbbxFormaPag);
    form->addRow(u"Multa/Juros"_s, edtMulta);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(btbtnBaixarConta);
    acoes->addWidget(btbtnCancelar);
    acoes->addStretch();
    form->addRow(acoes);
    contaLayout->addWidget(grpbxRecebimento);
    pnlConta->hide();
    v->addWidget(pnlConta);

    m_model = new ContaReceberModel(this);
    dbgrdDados = novaGradeVenda(u"dbgrdDados"_s, m_model, this);
    for (int c : {ContaReceberModel::ColQuitado, ContaReceberModel::ColPagtoData, ContaReceberModel::ColPagtoValor})
        dbgrdDados->setColumnHidden(c, true);
    v->addWidget(dbgrdDados, 1);
    v->addWidget(new QLabel(u"Duplo clique na conta para baixar"_s, this));

    connect(edtCracha, &QLineEdit::textChanged, this, &VendaMensalidadePage::edtCrachaChange);
    connect(edtPessoaPesquisa, &QToolButton::clicked, this, &VendaMensalidadePage::edtPessoaPropertiesButtonClick);
    connect(edtPessoaLimpa, &QToolButton::clicked, this, &VendaMensalidadePage::edtPessoaClear);
    connect(btbtnFiltrar, &QPushButton::clicked, this, &VendaMensalidadePage::btbtnFiltrarClick);
    connect(dbgrdDados, &QTableView::doubleClicked, this, &VendaMensalidadePage::dbgrdDadosDblClick);
    connect(btbtnBaixarConta, &QPushButton::clicked, this, &VendaMensalidadePage::btbtnBaixarContaClick);
    connect(btbtnCancelar, &QPushButton::clicked, this, &VendaMensalidadePage::btbtnCancelarClick);
}

VendaMensalidadePage::~VendaMensalidadePage() = default;

void VendaMensalidadePage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

bool VendaMensalidadePage::eventFilter(QObject* watched, QEvent* event)
{
    // A saída da caixa como OnExit: não quando a janela perde o foco nem
    // quando um menu ou caixa de mensagem o toma.
    if (watched == edtCracha && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtCrachaExit();
    }
    return QWidget::eventFilter(watched, event);
}

void VendaMensalidadePage::tbshtPagmensalidadeShow()
{
    guarded([this] {
        const db::Rows rows =
            m_ctx.db().select(u"SELECT ID_PESSOA, NOME, CRACHA FROM PESSOA WHERE ATIVO = 1 ORDER BY NOME"_s);
        m_pessoas.clear();
        for (const db::Row& r : rows)
            m_pessoas.append({r.toInt(u"ID_PESSOA"), r.text(u"NOME"), r.text(u"CRACHA")});
        m_model->setRows({});
        m_conta.reset();
        pnlConta->hide();
        setPessoa(std::nullopt, QString());
        const QSignalBlocker block(edtCracha);
        edtCracha->clear();
    });
}

// Uma troca de pessoa fecha o quadro: a conta aberta nele é de outra pessoa.
void VendaMensalidadePage::setPessoa(std::optional<int> id, const QString& nome)
{
    if (id != m_pessoaId) {
        m_conta.reset();
        pnlConta->hide();
    }
    m_pessoaId = id;
    edtPessoa->setText(nome);
}

// Crachá digitado: comparado exatamente com os crachás carregados; nenhum
// igual esvazia a pessoa. Caixa vazia deixa a pessoa como está.
void VendaMensalidadePage::edtCrachaChange()
{
    const QString cracha = edtCracha->text();
    if (cracha.isEmpty())
        return;
    for (const Pessoa& p : std::as_const(m_pessoas)) {
        if (p.cracha == cracha) {
            setPessoa(p.id, p.nome);
            return;
        }
    }
    setPessoa(std::nullopt, QString());
}

void VendaMensalidadePage::edtCrachaExit()
{
    const QString semZeros = TiraZerosEsq(edtCracha->text());
    if (semZeros != edtCracha->text())
        edtCracha->setText(semZeros);
}

void VendaMensalidadePage::edtPessoaPropertiesButtonClick()
{
    guarded([this] {
        const std::optional<SearchChoice> choice = m_picker->pick(SearchPresets::pessoas(), this);
        if (!choice)
            return;
        bool ok = false;
        const int id = choice->id.toInt(&ok);
        if (ok)
            setPessoa(id, choice->value(1));
    });
}

void VendaMensalidadePage::edtPessoaClear()
{
    setPessoa(std::nullopt, QString());
}

void VendaMensalidadePage::btbtnFiltrarClick()
{
    guarded([this] {
        if (!m_pessoaId) {
            m_ctx.dialogs().info(selecionePessoaText());
            return;
        }
        listar();
    });
}

void VendaMensalidadePage::listar()
{
    const QString colunas =
        u"C.ID, C.VENCIMENTO, C.SERVICO_ID, C.PRODUTO_ID, C.VALOR, C.OBSERVACAO, C.QUITADO,"
        u" CAST(X.DESCRICAO AS VARCHAR(100)) AS DESCRICAO, P.PAGTO_VALOR, P.PAGTO_DATA, C.PESSOA_ID,"
        u" C.QUANTIDADE, C.ALTERACAO_USU_ID, C.ALTERACAO_DATA, P.PAGTO_TIPO FROM CONTA_RECEBER C"_s;
    const QString resto = u" LEFT JOIN CONTA_RECEBER_PAGTO P ON P.CONTA_RECEBER_ID = C.ID"
                          u" WHERE C.PESSOA_ID = :PESSOA AND C.QUITADO = 0"_s;
    const db::Rows rows = m_ctx.db().select(
        u"SELECT "_s + colunas + u" JOIN SERVICO X ON X.ID = C.SERVICO_ID"_s + resto + u" UNION ALL SELECT "_s
            + colunas + u" JOIN PRODUTO X ON X.ID = C.PRODUTO_ID"_s + resto + u" ORDER BY 2, 1"_s,
        {{u"PESSOA"_s, *m_pessoaId}});
    QList<ContaReceberRow> list;
    for (const db::Row& r : rows) {
        ContaReceberRow c;
        c.id = r.toInt(u"ID");
        c.vencimento = r.value(u"VENCIMENTO").toDate();
        c.servicoId = optInt(r, u"SERVICO_ID");
        c.produtoId = optInt(r, u"PRODUTO_ID");
        c.valor = Money::fromDb(r.value(u"VALOR"), 2);
        c.observacao = r.text(u"OBSERVACAO");
        c.quitado = r.toInt(u"QUITADO");
        c.descricao = r.text(u"DESCRICAO");
        c.pagtoValor = Money::fromDb(r.value(u"PAGTO_VALOR"), 2);
        c.pagtoData = r.value(u"PAGTO_DATA").toDate();
        c.pessoaId = r.toInt(u"PESSOA_ID");
        list.append(std::move(c));
    }
    m_model->setRows(std::move(list));
    if (m_model->rowCount() > 0)
        dbgrdDados->setCurrentIndex(m_model->index(0, 0));
}

Money VendaMensalidadePage::CalculaJuros(Money pValor, int pDias, int pServico)
{
    if (pDias <= 0)
        return Money();
    const std::optional<db::Row> servico = m_ctx.db().selectOne(
        u"SELECT COBRAR_MULTA_JUROS FROM SERVICO WHERE ID = :ID"_s, {{u"ID"_s, pServico}});
    if (!servico || servico->toInt(u"COBRAR_MULTA_JUROS") != 1)
        return Money();
    const std::optional<db::Row> config = m_ctx.db().selectOne(u"SELECT MULTA, JUROS FROM CONFIGURACAO"_s);
    if (!config)
        return Money();
    return calculaMultaJuros(pValor, pDias, true, Money::fromDb(config->value(u"MULTA"), 4),
                             Money::fromDb(config->value(u"JUROS"), 4));
}

void VendaMensalidadePage::dbgrdDadosDblClick()
{
    guarded([this] { abrirConta(); });
}

void VendaMensalidadePage::abrirConta()
{
    const QModelIndex current = dbgrdDados->currentIndex();
    if (m_model->rowCount() == 0 || !current.isValid())
        return;
    const ContaReceberRow conta = m_model->at(current.row());
    const QDate hoje = m_ctx.clock().today();
    Money multa;
    if (conta.servicoId)
        multa = CalculaJuros(conta.valor, int(conta.vencimento.daysTo(hoje)), *conta.servicoId);
    m_conta = conta;
    pnlConta->show();
    dtedtDataPagamento->setText(hoje.toString(u"dd/MM/yyyy"_s));
    cmbbxFormaPag->setCurrentIndex(0);
    edtMulta->setValue(multa);
    edtValorPago->setValue(conta.valor + multa);
    btbtnBaixarConta->setEnabled(m_ctx.dados().pCaixaAberto == u"S"_s);
}

void VendaMensalidadePage::btbtnCancelarClick()
{
    m_conta.reset();
    pnlConta->hide();
}

std::optional<QDate> VendaMensalidadePage::dataPagamento() const
{
    const QDate d = QDate::fromString(dtedtDataPagamento->text(), u"dd/MM/yyyy"_s);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

void VendaMensalidadePage::btbtnBaixarContaClick()
{
    guarded([this] { baixar(); });
}

void VendaMensalidadePage::baixar()
{
    if (!m_conta)
        return;
    const std::optional<QDate> data = dataPagamento();
    const Money valor = edtValorPago->value().roundedToCents();
    if (!data || valor <= Money()) {
        m_ctx.dialogs().info(informeDadosText());
        return;
    }
    if (!m_ctx.dialogs().confirm(confirmaRecebimentoText(), u"Tavolim"_s, false))
        return;

    const ContaReceberRow conta = *m_conta;
    const int sessao = m_ctx.dados().pIDCaixa;
    const int formaPag = cmbbxFormaPag->currentIndex();
    const QDateTime agora = m_ctx.clock().now();

    enum class Outcome { Saved, CaixaFechado, JaBaixada };
    Outcome outcome = Outcome::Saved;
    try {
        outcome = m_ctx.db().action([&](db::Transaction& tx) {
            const std::optional<QVariant> operador = travaCaixaAberto(tx, sessao);
            if (!operador)
                return Outcome::CaixaFechado;
            tx.execExpectOne(u"UPDATE CONTA_RECEBER SET QUITADO = 1 WHERE ID = :ID AND QUITADO = 0"_s,
                             {{u"ID"_s, conta.id}});
            const db::Rows pessoa = tx.select(
                u"SELECT P.NOME FROM CONTA_RECEBER C JOIN PESSOA P ON P.ID_PESSOA = C.PESSOA_ID WHERE C.ID = :ID"_s,
                {{u"ID"_s, conta.id}});
            const QString nome = pessoa.empty() ? QString() : pessoa.front().text(u"NOME");
            tx.exec(u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO,"
                    u" ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :CONTA, :DATA, :VALOR, :TIPO, :USU, :AGORA)"_s,
                    {{u"CONTA"_s, conta.id}, {u"DATA"_s, *data}, {u"VALOR"_s, valor.bind2()},
                     {u"TIPO"_s, formaPag}, {u"USU"_s, *operador}, {u"AGORA"_s, agora}});
            tx.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, ORIGEM, USUARIO_ID,"
                    u" CONTA_RECEBER_ID) VALUES (0, :INICIA, :DATA, :DESC, :CREDITO, :ORIGEM, :USU, :CONTA)"_s,
                    {{u"INICIA"_s, sessao}, {u"DATA"_s, naiveDateTime(*data)},
                     {u"DESC"_s, QString(conta.descricao.left(25) + u" - "_s + nome.left(60))},
                     {u"CREDITO"_s, valor.bind2()}, {u"ORIGEM"_s, kOrigemMensalidade}, {u"USU"_s, *operador},
                     {u"CONTA"_s, conta.id}});
            return Outcome::Saved;
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        outcome = Outcome::JaBaixada;
    }

    // Em todos os casos o quadro fecha e a lista mostra o que está em aberto agora.
    m_conta.reset();
    pnlConta->hide();
    switch (outcome) {
    case Outcome::CaixaFechado: {
        const QString motivo = caixaIndisponivelText(m_ctx.dados().pCaixaAberto == u"S"_s);
        m_ctx.dados().CarregaCaixaAberto();
        listar();
        m_ctx.dialogs().info(motivo);
        return;
    }
    case Outcome::JaBaixada:
        listar();
        m_ctx.dialogs().info(contaJaBaixadaText());
        return;
    case Outcome::Saved:
        break;
    }
    listar();
    if (m_ctx.dialogs().confirm(imprimirReciboText(), u"Tavolim"_s, true)) {
        if (print::PrintSink* sink = m_ctx.printSink()) {
            DocumentPrinter printer(m_ctx, *sink);
            printer.ImprimirReciboConta(conta.id, conta.descricao);
        }
    }
}
