#include "desk/VendaPage.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/print/DocumentPrinter.h"
#include "core/untDados.h"
#include "desk/CaixaPage.h"
#include "desk/VendaCaixa.h"
#include "desk/VendaGrade.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/UpperCaseValidator.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOrigemVenda = 7;
constexpr int kObsMax = 100;   // VENDA.OBS_VENDA

} // namespace

// --- lista ---

Money VendaRow::pValorTotal() const
{
    return (valorUnitario * quantidade).roundedToCents();
}

VendaModel::VendaModel(QObject* parent)
    : CopiedRowsModel({u"Data/Hora"_s, u"Código"_s, u"Descrição do Produto"_s, u"Quantidade"_s,
                       u"Valor Unitário"_s, u"Valor Total"_s, u"Observação"_s, u"Usuários"_s},
                      parent)
{
}

QVariant VendaModel::cell(const VendaRow& r, int rowNumber, int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ColData: return r.dataVenda.isValid() ? r.dataVenda.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
        case ColCodigo: return QString::number(r.produtoId);
        case ColDescricao: return r.descricao;
        case ColQuantidade: return r.quantidade.toBR();
        case ColValorUnitario: return r.valorUnitario.toBR();
        case ColValorTotal: return r.pValorTotal().toBR();
        case ColObs: return r.obsVenda;
        case ColUsuario: return r.nomeUsuario;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole
        && (column == ColQuantidade || column == ColValorUnitario || column == ColValorTotal))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Registros de número par (o primeiro é o 1) em verde claro.
    if (role == Qt::BackgroundRole && (rowNumber + 1) % 2 == 0)
        return QBrush(QColor(192, 220, 192));
    return {};
}

// --- página ---

QString VendaPage::confirmaVendaText() { return u"Confirma a venda deste produto?"_s; }
QString VendaPage::imprimirComprovanteText() { return u"Deseja imprimir o comprovante?"_s; }

VendaPage::VendaPage(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"tbshtVenda"_s);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    btbtnVenda = new QPushButton(u"Efeturar Venda"_s, this);
    btbtnVenda->setObjectName(u"btbtnVenda"_s);
    topo->addWidget(btbtnVenda);
    topo->addStretch();
    v->addLayout(topo);

    pnlVenda = new QGroupBox(u"Venda de Produtos"_s, this);
    pnlVenda->setObjectName(u"pnlVenda"_s);
    auto* form = new QFormLayout(pnlVenda);
    cmbbxProduto = new QComboBox(pnlVenda);
    cmbbxProduto->setObjectName(u"cmbbxProduto"_s);
    crrncedtValorUnitario = somenteLeitura(new NumberEdit(pnlVenda));
    crrncedtValorUnitario->setObjectName(u"crrncedtValorUnitario"_s);
    crrncedtQtdVenda = new NumberEdit(pnlVenda);
    crrncedtQtdVenda->setObjectName(u"crrncedtQtdVenda"_s);
    crrncedtQtdVenda->setDecimals(3);
    crrncedtQtdVenda->setDisplayDecimals(3);
    crrncedtQtdVenda->setAllowNegative(false);
    crrncedtQtdVenda->setMaxIntegerDigits(10);
    crrcedtValorTotal = somenteLeitura(new NumberEdit(pnlVenda));
    crrcedtValorTotal->setObjectName(u"crrcedtValorTotal"_s);
    edtObsVenda = new QLineEdit(pnlVenda);
    edtObsVenda->setObjectName(u"edtObsVenda"_s);
    edtObsVenda->setMaxLength(kObsMax);
    edtObsVenda->setValidator(new UpperCaseValidator(edtObsVenda));
    btbtnGravaVenda = new QPushButton(u"Gravar"_s, pnlVenda);
    btbtnGravaVenda->setObjectName(u"btbtnGravaVenda"_s);
    btbtnvoltaVenda = new QPushButton(u"Voltar"_s, pnlVenda);
    btbtnvoltaVenda->setObjectName(u"btbtnvoltaVenda"_s);
    form->addRow(u"Produto"_s, cmbbxProduto);
    form->addRow(u"Valor Unitário"_s, crrncedtValorUnitario);
    form->addRow(u"Quantidade"_s, crrncedtQtdVenda);
    form->addRow(u"Valor Total"_s, crrcedtValorTotal);
    form->addRow(u"Observação"_s, edtObsVenda);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(btbtnGravaVenda);
    acoes->addWidget(btbtnvoltaVenda);
    acoes->addStretch();
    form->addRow(acoes);
    pnlVenda->hide();
    v->addWidget(pnlVenda);

    m_model = new VendaModel(this);
    dbgrdVenda = novaGradeVenda(u"dbgrdVenda"_s, m_model, this);
    gridcolumns::ajustaColuna(dbgrdVenda, VendaModel::ColData, 0, u"31/12/2026 23:59:59"_s);
    v->addWidget(dbgrdVenda, 1);

    connect(btbtnVenda, &QPushButton::clicked, this, &VendaPage::btbtnVendaClick);
    connect(btbtnGravaVenda, &QPushButton::clicked, this, &VendaPage::btbtnGravaVendaClick);
    connect(btbtnvoltaVenda, &QPushButton::clicked, this, &VendaPage::btbtnvoltaVendaClick);
    connect(cmbbxProduto, &QComboBox::currentIndexChanged, this, &VendaPage::qryProdutoAfterScroll);
    connect(crrncedtQtdVenda, &QLineEdit::textChanged, this, &VendaPage::crrncedtQtdVendaPropertiesChange);
}

void VendaPage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void VendaPage::CarregaVenda()
{
    guarded([this] { carregar(); });
}

void VendaPage::carregar()
{
    TDados& dados = m_ctx.dados();
    dados.CarregaCaixaAberto();
    const db::Rows rows = m_ctx.db().select(
        u"SELECT V.ID_VENDA, V.PRODUTO_ID, V.QUANTIDADE, V.VALOR_UNITARIO, V.USUARIO_ID, V.ID_INICIA,"
        u" V.OBS_VENDA, V.DATA_VENDA, P.DESCRICAO, U.NOME_USUARIO FROM VENDA V"
        u" JOIN PRODUTO P ON P.ID = V.PRODUTO_ID JOIN USUARIO U ON U.ID_USUARIO = V.USUARIO_ID"
        u" WHERE V.ID_INICIA = :CAIXA ORDER BY V.DATA_VENDA DESC, V.ID_VENDA DESC"_s,
        {{u"CAIXA"_s, dados.pIDCaixa}});
    QList<VendaRow> list;
    for (const db::Row& r : rows) {
        VendaRow v;
        v.idVenda = r.toInt(u"ID_VENDA");
        v.dataVenda = r.value(u"DATA_VENDA").toDateTime();
        v.produtoId = r.toInt(u"PRODUTO_ID");
        v.descricao = r.text(u"DESCRICAO");
        v.quantidade = Quantity::fromDb(r.value(u"QUANTIDADE"));
        v.valorUnitario = Money::fromDb(r.value(u"VALOR_UNITARIO"), 2);
        v.obsVenda = r.text(u"OBS_VENDA");
        v.nomeUsuario = r.text(u"NOME_USUARIO");
        list.append(std::move(v));
    }
    m_model->setRows(std::move(list));
    if (m_model->rowCount() > 0)
        dbgrdVenda->setCurrentIndex(m_model->index(0, 0));
}

void VendaPage::btbtnVendaClick()
{
    guarded([this] { abrir(); });
}

void VendaPage::abrir()
{
    pnlVenda->show();
    const db::Rows rows = m_ctx.db().select(
        u"SELECT ID, DESCRICAO, VALOR_VENDA AS VALOR FROM PRODUTO WHERE ATIVO = '1' ORDER BY DESCRICAO"_s);
    m_produtos.clear();
    for (const db::Row& r : rows)
        m_produtos.append({r.toInt(u"ID"), r.text(u"DESCRICAO"), Money::fromDb(r.value(u"VALOR"), 2)});
    {
        const QSignalBlocker block(cmbbxProduto);
        cmbbxProduto->clear();
        for (const VendaProduto& p : m_produtos)
            cmbbxProduto->addItem(p.descricao, p.id);
        cmbbxProduto->setCurrentIndex(m_produtos.isEmpty() ? -1 : 0);
    }
    edtObsVenda->clear();
    crrncedtQtdVenda->setValue(Money::fromRaw(Money::kScale));   // 1
    qryProdutoAfterScroll();
    cmbbxProduto->setFocus();
    btbtnGravaVenda->setEnabled(m_ctx.dados().pCaixaAberto == u"S"_s);
}

Quantity VendaPage::quantidade() const
{
    // A caixa aceita três casas: décimos de milésimo sempre múltiplos de 10.
    return Quantity::fromThousandths(crrncedtQtdVenda->value().raw() / (Money::kScale / Quantity::kScale));
}

void VendaPage::qryProdutoAfterScroll()
{
    const int i = cmbbxProduto->currentIndex();
    crrncedtValorUnitario->setValue(i >= 0 && i < m_produtos.size() ? m_produtos.at(i).valor : Money());
    crrncedtQtdVendaPropertiesChange();
}

void VendaPage::crrncedtQtdVendaPropertiesChange()
{
    m_total = (crrncedtValorUnitario->value() * quantidade()).roundedToCents();
    crrcedtValorTotal->setValue(m_total);
}

void VendaPage::btbtnvoltaVendaClick()
{
    pnlVenda->hide();
}

void VendaPage::btbtnGravaVendaClick()
{
    guarded([this] { gravar(); });
}

void VendaPage::gravar()
{
    const int i = cmbbxProduto->currentIndex();
    const Quantity qtd = quantidade();
    if (i < 0 || i >= m_produtos.size() || qtd <= Quantity())
        return;
    if (!m_ctx.dialogs().confirm(confirmaVendaText(), u"Tavolim"_s, false))
        return;

    const VendaProduto produto = m_produtos.at(i);
    const Money unitario = produto.valor;
    const Money total = (unitario * qtd).roundedToCents();
    const QString obs = edtObsVenda->text();
    TDados& dados = m_ctx.dados();
    const int sessao = dados.pIDCaixa;
    const QDateTime agora = m_ctx.clock().now();
    const QDateTime hoje = naiveDateTime(m_ctx.clock().today());

    const bool gravou = m_ctx.db().action([&](db::Transaction& tx) {
        const std::optional<QVariant> operador = travaCaixaAberto(tx, sessao);
        if (!operador)
            return false;
        tx.exec(u"INSERT INTO VENDA (ID_VENDA, PRODUTO_ID, QUANTIDADE, VALOR_UNITARIO, USUARIO_ID, ID_INICIA,"
                u" OBS_VENDA) VALUES (0, :PRODUTO, :QTD, :UNIT, :USU, :INICIA, :OBS)"_s,
                {{u"PRODUTO"_s, produto.id}, {u"QTD"_s, qtd.toDouble()}, {u"UNIT"_s, unitario.bind2()},
                 {u"USU"_s, *operador}, {u"INICIA"_s, sessao}, {u"OBS"_s, obs}});
        tx.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, CRIACAO_USU_ID,"
                u" CRIACAO_DATA, OBS) VALUES (0, CURRENT_TIMESTAMP, :QTD, :UNIT, :PRODUTO, :USU, :CRIACAO, 'VENDA')"_s,
                {{u"QTD"_s, (-qtd).toDouble()}, {u"UNIT"_s, unitario.bind4()}, {u"PRODUTO"_s, produto.id},
                 {u"USU"_s, *operador}, {u"CRIACAO"_s, hoje}});
        tx.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, ORIGEM, USUARIO_ID)"
                u" VALUES (0, :INICIA, :DATA, :DESC, :CREDITO, :ORIGEM, :USU)"_s,
                {{u"INICIA"_s, sessao}, {u"DATA"_s, agora}, {u"DESC"_s, produto.descricao},
                 {u"CREDITO"_s, total.bind2()}, {u"ORIGEM"_s, kOrigemVenda}, {u"USU"_s, *operador}});
        return true;
    });

    if (!gravou) {
        // Outra estação fechou a sessão: nada gravado, Gravar desabilitado.
        m_ctx.dialogs().info(caixaIndisponivelText(dados.pCaixaAberto == u"S"_s));
        carregar();
        btbtnGravaVenda->setEnabled(dados.pCaixaAberto == u"S"_s);
        return;
    }

    if (m_ctx.dialogs().confirm(imprimirComprovanteText(), u"Tavolim"_s, false)) {
        if (print::PrintSink* sink = m_ctx.printSink()) {
            DocumentPrinter printer(m_ctx, *sink);
            printer.ImprimeVendaProduto({produto.descricao, obs, unitario, qtd, total});
        }
    }
    pnlVenda->hide();
    carregar();
}
