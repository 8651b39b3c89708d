#include "finance/untControleContaPagar.h"

#include "core/AppContext.h"
#include "core/ReportMenu.h"
#include "platform/db/Db.h"
#include "platform/widgets/DataEdit.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kModelo = u"RelatorioContaPagar.fr3"_s;

ContasLayout layoutPagar()
{
    ContasLayout l;
    l.objectName = u"frmControleContaPagar"_s;
    l.titulo = u"Controle de Contas a Pagar"_s;
    l.modulo = 22;
    l.pagina = u"Contas a Pagar"_s;
    l.periodo = u"Período"_s;
    l.colunas = {ColunaConta::Id, ColunaConta::Vencimento, ColunaConta::Valor, ColunaConta::Observacao,
                 ColunaConta::Baixado, ColunaConta::DataPag, ColunaConta::ValorPago, ColunaConta::FormaPag};
    l.captionVencimento = u"Vencimento"_s;
    l.captionObs = u"Descrição"_s;
    l.grupoPagamento = u"Pagamento"_s;
    l.valorPagoAntesDaForma = false;
    l.painel = QSize(720, 230);
    return l;
}

std::optional<QDate> dataOuNada(const QVariant& v)
{
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace

TfrmControleContaPagar::TfrmControleContaPagar(AppContext& ctx, QWidget* parent)
    : ContasWindow(ctx, layoutPagar(), parent)
{
    cmbbxPeriodo = new QComboBox(grpbxPeriodo);
    cmbbxPeriodo->setObjectName(u"cmbbxPeriodo"_s);
    cmbbxPeriodo->addItems({u"Vencimento"_s, u"Pagamento"_s});
    barraFiltro()->insertWidget(0, cmbbxPeriodo);
    edtPago = caixaTotal(u"edtPago"_s);
    edtTotalPago = caixaTotal(u"edtTotalPago"_s);
    adicionaPar(u"Pago"_s, edtPago, edtTotalPago);
    ordemTab({cmbbxPeriodo, dtedtDataInicial, dtedtDataFinal, btbtnFiltrar});
    ordemTab({edtValorAtrasado, edtPago, edtTotalPago});
    connect(edtMulta, &QLineEdit::textChanged, this, [this] { edtMultaPropertiesChange(); });

    btbtnImprimir = adicionaBotao(u"btbtnImprimir"_s, u"Imprimir"_s);
    PopupMenu1 = reportmenu::cria(this, u"PopupMenu1"_s, ctx);
    EditarRelatrio1 = reportmenu::itemEditar(PopupMenu1, u"EditarRelatrio1"_s, u"Editar Relatório"_s, ctx);
    reportmenu::noBotao(btbtnImprimir, PopupMenu1);
    liga(btbtnImprimir, [this] { btbtnImprimirClick(); });
    connect(EditarRelatrio1, &QAction::triggered, this, [this] { guarded([this] { EditarRelatrio1Click(); }); });
}

report::ReportInput TfrmControleContaPagar::entradaRelatorio() const
{
    report::ReportInput input;
    input.setDataset(conjuntoLista(u"frxDBContaPagar"_s));
    input.setVariable(u"PERIODO"_s, textoPeriodo());
    return input;
}

void TfrmControleContaPagar::btbtnImprimirClick()
{
    if (contas().empty())
        return;
    visualiza(kModelo, entradaRelatorio());
}

void TfrmControleContaPagar::EditarRelatrio1Click()
{
    edita(kModelo, entradaRelatorio());
}

QString TfrmControleContaPagar::tabela() const
{
    return u"CONTA_PAGAR"_s;
}

void TfrmControleContaPagar::preparaFiltro()
{
    cmbbxPeriodo->setCurrentIndex(0);
}

std::vector<Conta> TfrmControleContaPagar::lerContas()
{
    // Só uma de duas colunas fixas; as datas vão como parâmetros.
    const QString coluna = cmbbxPeriodo->currentIndex() == 1 ? u"PREVISAO_DATA"_s : u"VENCIMENTO"_s;
    const db::Rows rows = leLista(
        u"SELECT ID, PESSOA_ID, OBSERVACAO, PREVISAO_DATA, PREVISAO_VALOR, PAGTO_TIPO, VALOR_TOTAL,"
        " VENCIMENTO, MULTA, JUROS, DESCONTO, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA"
        " FROM CONTA_PAGAR WHERE "_s + coluna + u" BETWEEN :DATA_INI AND :DATA_FIM ORDER BY VENCIMENTO, ID"_s,
        {{u"DATA_INI"_s, dtedtDataInicial->date()}, {u"DATA_FIM"_s, dtedtDataFinal->date()}});
    std::vector<Conta> contas;
    contas.reserve(rows.size());
    for (const db::Row& row : rows) {
        Conta c;
        c.id = row.toInt(u"ID");
        c.vencimento = row.value(u"VENCIMENTO").toDate();
        c.valor = Money::fromDb(row.value(u"PREVISAO_VALOR"), 2);
        c.observacao = row.text(u"OBSERVACAO");
        c.quitado = row.toInt(u"QUITADO");
        c.pagtoData = dataOuNada(row.value(u"PREVISAO_DATA"));
        // Uma conta em aberto não tem valor pago (a lista mostra a célula vazia).
        if (c.quitado == 1)
            c.pagtoValor = Money::fromDb(row.value(u"VALOR_TOTAL"), 2);
        c.pagtoTipo = row.toInt(u"PAGTO_TIPO");
        c.multa = Money::fromDb(row.value(u"MULTA"), 2);
        c.alteracaoUsuId = row.text(u"ALTERACAO_USU_ID");
        c.alteracaoData = row.value(u"ALTERACAO_DATA").toDateTime();
        c.linha = row;
        contas.push_back(std::move(c));
    }
    return contas;
}

void TfrmControleContaPagar::totaliza(const std::vector<Conta>& contas)
{
    Money pago;
    int nPago = 0;
    for (const Conta& c : contas) {
        if (c.quitado == 1) {
            ++nPago;
            pago += c.pagtoValor.value_or(Money());
        }
    }
    edtPago->setText(QString::number(nPago));
    edtTotalPago->setText(pago.toBR(2));
}

void TfrmControleContaPagar::gravarConta(db::Transaction& tx, const db::Row* antes)
{
    const db::Binds valores{{u"OBSERVACAO"_s, edtObs->text()},
                            {u"PREVISAO_VALOR"_s, edtValor->value().roundedToCents().bind2()},
                            {u"VENCIMENTO"_s, *dtedtDataVencimento->value()},
                            {u"USU"_s, usuario()},
                            {u"DATA"_s, agora()}};
    if (antes) {
        db::Binds b = valores;
        b.push_back({u"ID"_s, antes->toInt(u"ID")});
        tx.execExpectOne(u"UPDATE CONTA_PAGAR SET OBSERVACAO = :OBSERVACAO, PREVISAO_VALOR = :PREVISAO_VALOR,"
                         " VENCIMENTO = :VENCIMENTO, ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA"
                         " WHERE ID = :ID AND QUITADO = 0"_s,
                         b);
    } else {
        tx.insertReturning(u"INSERT INTO CONTA_PAGAR (ID, VENCIMENTO, PREVISAO_VALOR, OBSERVACAO, QUITADO,"
                           " ALTERACAO_USU_ID, ALTERACAO_DATA)"
                           " VALUES (0, :VENCIMENTO, :PREVISAO_VALOR, :OBSERVACAO, 0, :USU, :DATA) RETURNING ID"_s,
                           valores);
    }
}

void TfrmControleContaPagar::baixarConta(db::Transaction& tx, const db::Row& antes)
{
    tx.execExpectOne(u"UPDATE CONTA_PAGAR SET QUITADO = 1, VALOR_TOTAL = :VALOR_TOTAL, PAGTO_TIPO = :PAGTO_TIPO,"
                     " MULTA = :MULTA, ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA,"
                     " PREVISAO_DATA = :PREVISAO_DATA WHERE ID = :ID AND QUITADO = 0"_s,
                     {{u"VALOR_TOTAL"_s, edtValorPago->value().roundedToCents().bind2()},
                      {u"PAGTO_TIPO"_s, cmbbxFormaPag->currentIndex()},
                      {u"MULTA"_s, edtMulta->value().roundedToCents().bind2()},
                      {u"USU"_s, usuario()},
                      {u"DATA"_s, agora()},
                      {u"PREVISAO_DATA"_s, *dtedtDataPagamento->value()},
                      {u"ID"_s, antes.toInt(u"ID")}});
}

void TfrmControleContaPagar::estornarConta(db::Transaction& tx, const db::Row& antes)
{
    // As colunas de alteração ficam como estavam.
    tx.execExpectOne(u"UPDATE CONTA_PAGAR SET QUITADO = 0, VALOR_TOTAL = 0, PAGTO_TIPO = -1, MULTA = 0,"
                     " PREVISAO_DATA = NULL WHERE ID = :ID AND QUITADO = 1"_s,
                     {{u"ID"_s, antes.toInt(u"ID")}});
}

void TfrmControleContaPagar::excluirConta(db::Transaction& tx, const db::Row& antes)
{
    tx.execExpectOne(u"DELETE FROM CONTA_PAGAR WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, antes.toInt(u"ID")}});
}

void TfrmControleContaPagar::edtMultaPropertiesChange()
{
    const Conta* c = contaAtual();
    const Money base = c ? c->valor : Money();
    edtValorPago->setValue(base + edtMulta->value());
}
