#include "finance/untControleContaReceber.h"

#include "common/Clock.h"
#include "common/Extenso.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/MultaJuros.h"
#include "core/ReportMenu.h"
#include "core/untDados.h"
#include "platform/db/Db.h"
#include "platform/widgets/DataEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCaixaFechado = u"Caixa ainda não foi aberto! Tecle <ENTER>."_s;
const QString kVenda = u"VENDA CONTA RECEBER"_s;
const QString kEstorno = u"ESTORNO CONTA RECEBER"_s;
const QString kModelo = u"RelatorioContaReceber.fr3"_s;
const QString kModeloRecibo = u"ReciboContaReceber.fr3"_s;

ContasLayout layoutReceber()
{
    ContasLayout l;
    l.objectName = u"frmControleContaReceber"_s;
    l.titulo = u"Controle de Contas a Receber"_s;
    l.modulo = 13;
    l.colunas = {ColunaConta::Id, ColunaConta::Descricao, ColunaConta::Vencimento, ColunaConta::Valor,
                 ColunaConta::Observacao, ColunaConta::Baixado, ColunaConta::DataPag, ColunaConta::ValorPago};
    l.captionVencimento = u"Data"_s;
    l.captionObs = u"Observação"_s;
    l.grupoPagamento = u"Recebimento"_s;
    l.valorPagoAntesDaForma = true;
    l.painel = QSize(760, 300);
    return l;
}

std::optional<int> intOuNada(const db::Row& row, QStringView coluna)
{
    const QVariant v = row.value(coluna);
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// NumberEdit guarda décimos de milésimo; a quantidade tem três casas.
Quantity paraQuantidade(Money m) { return Quantity::fromThousandths(m.raw() / 10); }
Money deQuantidade(Quantity q) { return Money::fromRaw(q.thousandths() * 10); }

// Movimento de estoque de uma conta de produto (DATA = hora do servidor).
void movimentaEstoque(db::Transaction& tx, int produto, int pessoa, Quantity quantidade, Money unitario,
                      const QString& obs, const QVariant& usuario, const QDateTime& agora)
{
    tx.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, PESSOA_ID,"
            " CRIACAO_USU_ID, CRIACAO_DATA, OBS) VALUES (0, CURRENT_TIMESTAMP, :Q, :VU, :PRODUTO, :PESSOA,"
            " :USU, :AGORA, :OBS)"_s,
            {{u"Q"_s, quantidade.toDouble()}, {u"VU"_s, unitario.bind4()}, {u"PRODUTO"_s, produto},
             {u"PESSOA"_s, pessoa}, {u"USU"_s, usuario}, {u"AGORA"_s, agora}, {u"OBS"_s, obs}});
}

// Devolve ao estoque o que a conta (lida do banco) tinha vendido; nada para
// uma conta de serviço.
void devolveEstoque(db::Transaction& tx, const db::Row& conta, const QVariant& usuario, const QDateTime& agora)
{
    const std::optional<int> produto = intOuNada(conta, u"PRODUTO_ID");
    if (!produto)
        return;
    const Quantity q = conta.value(u"QUANTIDADE").isNull() ? Quantity::fromInt(1)
                                                            : Quantity::fromDb(conta.value(u"QUANTIDADE"));
    movimentaEstoque(tx, *produto, conta.toInt(u"PESSOA_ID"), q, Money::fromDb(conta.value(u"VALOR_UNITARIO"), 2),
                     kEstorno, usuario, agora);
}

}  // namespace

TfrmControleContaReceber::TfrmControleContaReceber(AppContext& ctx, QWidget* parent)
    : ContasWindow(ctx, layoutReceber(), parent)
{
    cmbbxPessoa = new QComboBox(grpbxPeriodo);
    cmbbxPessoa->setObjectName(u"cmbbxPessoa"_s);
    cmbbxPessoa->setMinimumWidth(300);
    barraFiltro()->insertWidget(0, new QLabel(u"Pessoa"_s, grpbxPeriodo));
    barraFiltro()->insertWidget(1, cmbbxPessoa);

    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(u"lblSituacao"_s);
    adicionaLateral(new QLabel(u"Situação"_s, this));
    adicionaLateral(lblSituacao);

    cmbbxTipo = new QComboBox(pnlConta);
    cmbbxTipo->setObjectName(u"cmbbxTipo"_s);
    cmbbxTipo->addItems({u"Serviço"_s, u"Produto"_s});
    cmbbxServicoProduto = new QComboBox(pnlConta);
    cmbbxServicoProduto->setObjectName(u"cmbbxServicoProduto"_s);
    edtQuantidade = caixaNumero(pnlConta, u"edtQuantidade"_s, 3);
    camposConta()->insertRow(0, u"Tipo"_s, cmbbxTipo);
    camposConta()->insertRow(1, u"Serviço"_s, cmbbxServicoProduto);
    camposConta()->insertRow(4, u"Quant."_s, edtQuantidade);   // depois de "Valor"
    ordemTab({cmbbxPessoa, dtedtDataInicial, dtedtDataFinal, btbtnFiltrar});
    ordemTab({cmbbxTipo, cmbbxServicoProduto, dtedtDataVencimento, edtValor, edtQuantidade, edtObs, edtUltAlteracao,
              btbtnGravar, btbtnCancelar, dtedtDataPagamento, edtValorPago, cmbbxFormaPag, edtMulta, btbtnBaixarConta});

    // "Imprimir" e "Recibo", ambos com o menu "Editar Recibo" / "Editar Relatório".
    btbtnImprimir = adicionaBotao(u"btbtnImprimir"_s, u"Imprimir"_s);
    btbtnRecibo = adicionaBotao(u"btbtnRecibo"_s, u"Recibo"_s);
    PopupMenu1 = reportmenu::cria(this, u"PopupMenu1"_s, ctx);
    EditarRecibo1 = reportmenu::itemEditar(PopupMenu1, u"EditarRecibo1"_s, u"Editar Recibo"_s, ctx);
    EditarRelatrio1 = reportmenu::itemEditar(PopupMenu1, u"EditarRelatrio1"_s, u"Editar Relatório"_s, ctx);
    reportmenu::noBotao(btbtnImprimir, PopupMenu1);
    reportmenu::noBotao(btbtnRecibo, PopupMenu1);
    liga(btbtnImprimir, [this] { btbtnImprimirClick(); });
    liga(btbtnRecibo, [this] { btbtnReciboClick(); });
    connect(EditarRelatrio1, &QAction::triggered, this, [this] { guarded([this] { EditarRelatrio1Click(); }); });
    connect(EditarRecibo1, &QAction::triggered, this, [this] { guarded([this] { EditarRecibo1Click(); }); });

    connect(cmbbxTipo, &QComboBox::activated, this, [this] { guarded([this] { cmbbxTipoChange(); }); });
    connect(dtedtDataPagamento, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { dtedtDataPagamentoExit(); }); });
}

QString TfrmControleContaReceber::tabela() const
{
    return u"CONTA_RECEBER"_s;
}

std::optional<int> TfrmControleContaReceber::pessoaId() const
{
    const QVariant v = cmbbxPessoa->currentData();
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

Quantity TfrmControleContaReceber::quantidade() const
{
    return paraQuantidade(edtQuantidade->value());
}

QWidget* TfrmControleContaReceber::primeiroCampo() const
{
    return cmbbxServicoProduto;
}

void TfrmControleContaReceber::preparaFiltro()
{
    const bool fixa = pessoaFixa();
    const db::Rows pessoas = ctx().db().select(
        fixa ? u"Select ID_PESSOA, NOME FROM PESSOA ORDER BY NOME"_s
             : u"Select ID_PESSOA, NOME FROM PESSOA where ATIVO = 1 ORDER BY NOME"_s);
    cmbbxPessoa->clear();
    for (const db::Row& p : pessoas)
        cmbbxPessoa->addItem(p.text(u"NOME"), p.toInt(u"ID_PESSOA"));
    if (fixa)
        cmbbxPessoa->setCurrentIndex(cmbbxPessoa->findData(vIDPessoa.trimmed().toInt()));
    else
        cmbbxPessoa->setCurrentIndex(pessoas.empty() ? -1 : 0);
    cmbbxPessoa->setEnabled(!fixa);
}

void TfrmControleContaReceber::painelAberto(bool aberto)
{
    // A conta do painel é da pessoa mostrada: a pessoa não muda com ele aberto.
    cmbbxPessoa->setEnabled(!aberto && !pessoaFixa());
}

std::vector<Conta> TfrmControleContaReceber::lerContas()
{
    std::vector<Conta> contas;
    const std::optional<int> pessoa = pessoaId();
    if (!pessoa)
        return contas;
    // Serviços e produtos numa passada só pelas contas da pessoa (a descrição
    // vem de um ou de outro); a ordem é a do vencimento.
    const db::Rows rows = leLista(
        u"SELECT C.ID, C.VENCIMENTO, C.SERVICO_ID, C.PRODUTO_ID, C.VALOR, C.OBSERVACAO, C.QUITADO,"
        " CAST(COALESCE(S.DESCRICAO, PR.DESCRICAO) AS VARCHAR(100)) AS DESCRICAO, P.PAGTO_VALOR, P.PAGTO_DATA,"
        " C.PESSOA_ID, C.QUANTIDADE, C.ALTERACAO_USU_ID, C.ALTERACAO_DATA, P.PAGTO_TIPO, C.VALOR_UNITARIO"
        " FROM CONTA_RECEBER C"
        " LEFT JOIN SERVICO S ON S.ID = C.SERVICO_ID"
        " LEFT JOIN PRODUTO PR ON PR.ID = C.PRODUTO_ID AND S.ID IS NULL"
        " LEFT JOIN CONTA_RECEBER_PAGTO P ON P.CONTA_RECEBER_ID = C.ID"
        " WHERE C.PESSOA_ID = :PESSOA_ID AND C.VENCIMENTO BETWEEN :DATA_INI AND :DATA_FIM"
        " AND (S.ID IS NOT NULL OR PR.ID IS NOT NULL)"
        " ORDER BY C.VENCIMENTO, C.ID"_s,
        {{u"PESSOA_ID"_s, *pessoa}, {u"DATA_INI"_s, dtedtDataInicial->date()},
         {u"DATA_FIM"_s, dtedtDataFinal->date()}});
    contas.reserve(rows.size());
    for (const db::Row& r : rows) {
        Conta c;
        c.id = r.toInt(u"ID");
        c.servicoId = intOuNada(r, u"SERVICO_ID");
        c.produtoId = intOuNada(r, u"PRODUTO_ID");
        c.pessoaId = r.toInt(u"PESSOA_ID");
        c.vencimento = r.value(u"VENCIMENTO").toDate();
        c.valor = Money::fromDb(r.value(u"VALOR"), 2);
        if (!r.isNull(u"VALOR_UNITARIO"))
            c.valorUnitario = Money::fromDb(r.value(u"VALOR_UNITARIO"), 2);
        if (!r.isNull(u"QUANTIDADE"))
            c.quantidade = Quantity::fromDb(r.value(u"QUANTIDADE"));
        c.observacao = r.text(u"OBSERVACAO");
        c.quitado = r.toInt(u"QUITADO");
        c.descricao = r.text(u"DESCRICAO");
        // Sem pagamento: data e valor pago vazios; a forma lê 0 (Dinheiro).
        if (!r.isNull(u"PAGTO_VALOR"))
            c.pagtoValor = Money::fromDb(r.value(u"PAGTO_VALOR"), 2);
        const QDate pd = r.value(u"PAGTO_DATA").toDate();
        if (pd.isValid())
            c.pagtoData = pd;
        c.pagtoTipo = r.toInt(u"PAGTO_TIPO");
        c.alteracaoUsuId = r.text(u"ALTERACAO_USU_ID");
        c.alteracaoData = r.value(u"ALTERACAO_DATA").toDateTime();
        c.linha = r;
        contas.push_back(std::move(c));
    }
    return contas;
}

void TfrmControleContaReceber::totaliza(const std::vector<Conta>& contas)
{
    // Basta uma conta de serviço atrasada além da tolerância, com bloqueio.
    // As regras de bloqueio dos serviços da pessoa vêm numa leitura só.
    bool bloqueado = false;
    const QDate hoje = ctx().clock().today();
    // Serviço -> (BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA), a primeira linha de cada serviço.
    std::optional<QHash<int, std::pair<int, int>>> regras;
    for (const Conta& c : contas) {
        if (c.quitado != 0 || !(hoje > c.vencimento) || !c.servicoId)
            continue;
        if (!regras) {
            regras.emplace();
            const db::Rows ps = ctx().db().select(
                u"SELECT SERVICO_ID, BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA FROM PESSOA_SERVICO"
                " WHERE PESSOA_ID = :PESSOA"_s,
                {{u"PESSOA"_s, c.pessoaId}});
            for (const db::Row& r : ps)
                if (!r.isNull(u"SERVICO_ID") && !regras->contains(r.toInt(u"SERVICO_ID")))
                    regras->insert(r.toInt(u"SERVICO_ID"),
                                   {r.toInt(u"BLOQUEAR_ACESSO"), r.toInt(u"BLOQUEAR_TOLERANCIA")});
        }
        const auto t = regras->constFind(*c.servicoId);
        if (t != regras->cend() && t->first == 1 && hoje > c.vencimento.addDays(t->second)) {
            bloqueado = true;
            break;
        }
    }
    lblSituacao->setText(bloqueado ? u"BLOQUEADO"_s : u"LIBERADO"_s);
    lblSituacao->setStyleSheet(bloqueado ? u"color: red;"_s : u"color: blue;"_s);
}

void TfrmControleContaReceber::carregaItens()
{
    const bool servico = cmbbxTipo->currentIndex() == 0;
    db::Rows itens;
    if (servico)
        itens = ctx().db().select(u"Select ID, DESCRICAO, VALOR AS VALOR FROM SERVICO ORDER BY DESCRICAO"_s);
    else if (m_produtoDaConta)
        itens = ctx().db().select(u"Select ID, DESCRICAO, VALOR_VENDA AS VALOR FROM PRODUTO"
                                  " WHERE ATIVO = '1' OR ID = :PROPRIO ORDER BY DESCRICAO"_s,
                                  {{u"PROPRIO"_s, *m_produtoDaConta}});
    else
        itens = ctx().db().select(
            u"Select ID, DESCRICAO, VALOR_VENDA AS VALOR FROM PRODUTO WHERE ATIVO = '1' ORDER BY DESCRICAO"_s);
    cmbbxServicoProduto->clear();
    for (const db::Row& it : itens)
        cmbbxServicoProduto->addItem(it.text(u"DESCRICAO"), it.toInt(u"ID"));
    if (!itens.empty()) {
        cmbbxServicoProduto->setCurrentIndex(0);
        edtValor->setValue(Money::fromDb(itens.front().value(u"VALOR"), 2));
    } else {
        edtValor->clear();
    }
}

void TfrmControleContaReceber::cmbbxTipoChange()
{
    const bool servico = cmbbxTipo->currentIndex() == 0;
    carregaItens();
    edtQuantidade->setValue(Money::fromCents(100));
    edtQuantidade->setReadOnly(servico);
}

void TfrmControleContaReceber::preparaNova()
{
    m_produtoDaConta.reset();
    cmbbxTipo->setCurrentIndex(0);
    cmbbxTipoChange();
}

void TfrmControleContaReceber::preencheConta(const Conta& c)
{
    m_produtoDaConta = c.produtoId;
    cmbbxTipo->setCurrentIndex(c.servicoId ? 0 : 1);
    cmbbxTipoChange();
    cmbbxServicoProduto->setCurrentIndex(cmbbxServicoProduto->findData(c.servicoId ? *c.servicoId : *c.produtoId));
    // Valor unitário e quantidade guardados; nas geradas (sem eles) o VALOR e 1.
    const Quantity qtd = c.quantidade && !c.quantidade->isZero() ? *c.quantidade : Quantity::fromInt(1);
    edtValor->setValue(c.valorUnitario ? *c.valorUnitario : c.valor);
    edtQuantidade->setValue(deQuantidade(c.servicoId ? Quantity::fromInt(1) : qtd));
}

void TfrmControleContaReceber::preenchePagamento(const Conta& c)
{
    if (estado() == EstadoConta::Paga)
        edtMulta->setValue(c.pagtoValor.value_or(Money()) - c.valor);
    else
        CalculaTotalPagar();
}

void TfrmControleContaReceber::limpaPainel()
{
    edtQuantidade->clear();
    m_produtoDaConta.reset();
}

Money TfrmControleContaReceber::CalculaJuros(Money pValor, int pDias, int pServico)
{
    if (pDias <= 0)
        return Money();
    const std::optional<db::Row> servico = ctx().db().selectOne(
        u"SELECT COBRAR_MULTA_JUROS FROM SERVICO WHERE ID = :ID"_s, {{u"ID"_s, pServico}});
    if (!servico || servico->toInt(u"COBRAR_MULTA_JUROS") != 1)
        return Money();
    const std::optional<db::Row> config = ctx().db().selectOne(u"SELECT MULTA, JUROS FROM CONFIGURACAO"_s);
    if (!config)
        return Money();
    return calculaMultaJuros(pValor, pDias, true, Money::fromDb(config->value(u"MULTA"), 4),
                             Money::fromDb(config->value(u"JUROS"), 4));
}

void TfrmControleContaReceber::dtedtDataPagamentoExit()
{
    if (estado() == EstadoConta::Aberta)
        CalculaTotalPagar();
}

void TfrmControleContaReceber::CalculaTotalPagar()
{
    const Money bruto = (edtValor->value() * quantidade()).roundedToCents();
    Money multa;
    const QVariant item = cmbbxServicoProduto->currentData();
    const std::optional<QDate> pagamento = dtedtDataPagamento->value();
    const std::optional<QDate> vencimento = dtedtDataVencimento->value();
    if (cmbbxTipo->currentIndex() == 0 && item.isValid() && pagamento && vencimento)
        multa = CalculaJuros(bruto, int(vencimento->daysTo(*pagamento)), item.toInt());
    edtMulta->setValue(multa);
    edtValorPago->setValue(bruto + multa);
}

bool TfrmControleContaReceber::dadosValidos()
{
    return cmbbxServicoProduto->count() > 0 && cmbbxServicoProduto->currentData().isValid()
           && quantidade() > Quantity() && (contaId() || pessoaId());
}

void TfrmControleContaReceber::gravarConta(db::Transaction& tx, const db::Row* antes)
{
    const bool servico = cmbbxTipo->currentIndex() == 0;
    const int itemId = cmbbxServicoProduto->currentData().toInt();
    const Money unitario = edtValor->value().roundedToCents();
    const Quantity qtd = quantidade();
    const QVariant usu = usuario();
    const QDateTime hora = agora();
    db::Binds colunas{{u"SERVICO_ID"_s, servico ? QVariant(itemId) : db::null<int>()},
                      {u"PRODUTO_ID"_s, servico ? db::null<int>() : QVariant(itemId)},
                      {u"VENCIMENTO"_s, *dtedtDataVencimento->value()},
                      {u"VALOR"_s, (unitario * qtd).roundedToCents().bind2()},
                      {u"OBSERVACAO"_s, edtObs->text()},
                      {u"VALOR_UNITARIO"_s, unitario.bind2()},
                      {u"QUANTIDADE"_s, qtd.toDouble()},
                      {u"USU"_s, usu},
                      {u"DATA"_s, hora}};
    int pessoa = 0;
    if (antes) {
        // A alteração não muda a pessoa da conta. O produto e a quantidade
        // antigos vêm da linha travada, não da lista.
        pessoa = antes->toInt(u"PESSOA_ID");
        colunas.push_back({u"ID"_s, antes->toInt(u"ID")});
        tx.execExpectOne(u"UPDATE CONTA_RECEBER SET SERVICO_ID = :SERVICO_ID, PRODUTO_ID = :PRODUTO_ID,"
                         " VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, OBSERVACAO = :OBSERVACAO,"
                         " VALOR_UNITARIO = :VALOR_UNITARIO, QUANTIDADE = :QUANTIDADE,"
                         " ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA WHERE ID = :ID AND QUITADO = 0"_s,
                         colunas);
        devolveEstoque(tx, *antes, usu, hora);
    } else {
        pessoa = *pessoaId();
        colunas.push_back({u"PESSOA_ID"_s, pessoa});
        tx.insertReturning(u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO,"
                           " VALOR, OBSERVACAO, QUITADO, VALOR_UNITARIO, QUANTIDADE, ALTERACAO_USU_ID,"
                           " ALTERACAO_DATA) VALUES (0, :SERVICO_ID, :PRODUTO_ID, :PESSOA_ID, :VENCIMENTO,"
                           " :VALOR, :OBSERVACAO, 0, :VALOR_UNITARIO, :QUANTIDADE, :USU, :DATA) RETURNING ID"_s,
                           colunas);
    }
    if (!servico)
        movimentaEstoque(tx, itemId, pessoa, -qtd, unitario, kVenda, usu, hora);
}

bool TfrmControleContaReceber::podeMexerNoPagamento()
{
    TDados& dados = ctx().dados();
    dados.CarregaCaixaAberto();
    if (dados.pCaixaAberto != u"S") {
        ctx().dialogs().info(kCaixaFechado);
        return false;
    }
    return true;
}

void TfrmControleContaReceber::baixarConta(db::Transaction& tx, const db::Row& antes)
{
    const int id = antes.toInt(u"ID");
    tx.execExpectOne(u"UPDATE CONTA_RECEBER SET QUITADO = 1 WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, id}});
    tx.exec(u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO,"
            " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :CONTA, :DATA, :VALOR, :TIPO, :USU, :AGORA)"_s,
            {{u"CONTA"_s, id}, {u"DATA"_s, *dtedtDataPagamento->value()},
             {u"VALOR"_s, edtValorPago->value().roundedToCents().bind2()},
             {u"TIPO"_s, cmbbxFormaPag->currentIndex()}, {u"USU"_s, usuario()}, {u"AGORA"_s, agora()}});
}

void TfrmControleContaReceber::estornarConta(db::Transaction& tx, const db::Row& antes)
{
    const int id = antes.toInt(u"ID");
    tx.execExpectOne(u"UPDATE CONTA_RECEBER SET QUITADO = 0 WHERE ID = :ID AND QUITADO = 1"_s, {{u"ID"_s, id}});
    tx.exec(u"DELETE FROM CONTA_RECEBER_PAGTO WHERE CONTA_RECEBER_ID = :ID"_s, {{u"ID"_s, id}});
}

void TfrmControleContaReceber::excluirConta(db::Transaction& tx, const db::Row& antes)
{
    tx.execExpectOne(u"DELETE FROM CONTA_RECEBER WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, antes.toInt(u"ID")}});
    // Uma conta de produto excluída devolve a quantidade ao estoque.
    devolveEstoque(tx, antes, usuario(), agora());
}

report::ReportInput TfrmControleContaReceber::entradaRelatorio() const
{
    report::ReportInput input;
    input.setDataset(conjuntoLista(u"frxDBContaReceber"_s));
    input.setVariable(u"PERIODO"_s, textoPeriodo());
    input.setVariable(u"PESSOA"_s, u"Pessoa : "_s + cmbbxPessoa->currentText());
    return input;
}

report::Dataset TfrmControleContaReceber::memRecibo() const
{
    using report::FieldType;
    report::Dataset ds(u"frxDBRecibo"_s, {{u"PESSOA_ID"_s, FieldType::Integer},
                                          {u"NOME_PESSOA"_s, FieldType::Text},
                                          {u"REFERENTE"_s, FieldType::Text},
                                          {u"TIPO_PAGAMENTO"_s, FieldType::Text},
                                          {u"VENCIMENTO"_s, FieldType::Date},
                                          {u"PAGAMENTO"_s, FieldType::Date},
                                          {u"VALOR_PAGO"_s, FieldType::Money},
                                          {u"DATA_EXTENSO"_s, FieldType::Text},
                                          {u"VALOR_EXTENSO"_s, FieldType::Text},
                                          {u"VALOR_TOTAL"_s, FieldType::Money}});
    // Só as selecionadas já pagas, na ordem da lista; o total vai em cada linha.
    std::vector<const Conta*> pagas;
    Money total;
    for (const Conta* c : contasSelecionadas()) {
        if (c->quitado != 1)
            continue;
        pagas.push_back(c);
        total += c->pagtoValor.value_or(Money());
    }
    if (pagas.empty())
        return ds;
    const QDate hoje = ctx().clock().today();
    const QString dataExtenso = QString::number(hoje.day()) + u" de "_s + NameMonth(quint16(hoje.month()), false)
                                + u" de "_s + QString::number(hoje.year());
    const QString valorExtenso = ExtensoReal(total).left(300);
    const QString nome = cmbbxPessoa->currentText().left(100);
    for (const Conta* c : pagas) {
        ds.addRow({QVariant(qint64(c->pessoaId)), nome, c->descricao.left(100), formaPagamento(c->pagtoTipo).left(20),
                   c->vencimento, c->pagtoData ? QVariant(*c->pagtoData) : QVariant(),
                   QVariant::fromValue(c->pagtoValor.value_or(Money())), dataExtenso.left(300), valorExtenso,
                   QVariant::fromValue(total)});
    }
    return ds;
}

report::ReportInput TfrmControleContaReceber::entradaRecibo() const
{
    // A empresa (frxDBEmpresa) o apresentador lê de novo a cada visualização.
    report::ReportInput input;
    input.setDataset(memRecibo());
    return input;
}

void TfrmControleContaReceber::btbtnImprimirClick()
{
    if (contas().empty())
        return;
    visualiza(kModelo, entradaRelatorio());
}

void TfrmControleContaReceber::btbtnReciboClick()
{
    if (contas().empty())
        return;
    report::ReportInput input = entradaRecibo();
    if (input.datasets.first().rowCount() == 0)
        return;
    visualiza(kModeloRecibo, std::move(input));
}

void TfrmControleContaReceber::EditarRelatrio1Click()
{
    edita(kModelo, entradaRelatorio());
}

void TfrmControleContaReceber::EditarRecibo1Click()
{
    edita(kModeloRecibo, entradaRecibo());
}
