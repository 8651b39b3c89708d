#include "finance/ContasWindow.h"

#include "finance/ContasGrid.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/ReportMenu.h"
#include "core/ReportPresenter.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "platform/db/Db.h"
#include "platform/widgets/DataEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInformeDados = u"Informe os dados corretamente."_s;
const QString kTitulo = u"QuilvexSoftware"_s;
const QString kContaPerdida = u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;
const QString kEstornoRecusado = u"Não foi possível excluir este registro."_s;

QPushButton* botao(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

ContasWindow::ContasWindow(AppContext& ctx, const ContasLayout& layout, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_modulo(layout.modulo), m_colunas(layout.colunas)
{
    // FormCreate: o número do módulo do menu que abriu a janela.
    setObjectName(layout.objectName);
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    setToolTip(QString::number(m_modulo));
    setWindowTitle(layout.titulo);
    buildUi(layout);
    move(0, 0);
    resize(1120, 665);
}

const QStringList& ContasWindow::formasPagamento()
{
    static const QStringList formas{u"Dinheiro"_s, u"Cheque"_s, u"Cartão Crédito"_s,
                                    u"Cartão Débito"_s, u"Transf. Bancária"_s, u"Outros"_s};
    return formas;
}

QString ContasWindow::formaPagamento(int pagtoTipo)
{
    return pagtoTipo >= 0 && pagtoTipo < formasPagamento().size() ? formasPagamento().at(pagtoTipo) : QString();
}

void ContasWindow::buildUi(const ContasLayout& layout)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    QWidget* page = this;
    if (!layout.pagina.isEmpty()) {
        pgctrlContas = new QTabWidget(this);
        pgctrlContas->setObjectName(u"pgctrlContas"_s);
        page = new QWidget;
        page->setObjectName(u"tbshtContas"_s);
        pgctrlContas->addTab(page, layout.pagina);
        outer->addWidget(pgctrlContas);
    }

    // Filtro: a janela põe no começo o que é seu (pessoa, tipo de período).
    grpbxPeriodo = new QGroupBox(layout.periodo, page);
    grpbxPeriodo->setObjectName(u"grpbxPeriodo"_s);
    const auto dateEdit = [this](const QString& name) {
        auto* e = new QDateEdit(grpbxPeriodo);
        e->setObjectName(name);
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
        e->setCalendarPopup(true);
        return e;
    };
    dtedtDataInicial = dateEdit(u"dtedtDataInicial"_s);
    dtedtDataFinal = dateEdit(u"dtedtDataFinal"_s);
    btbtnFiltrar = botao(grpbxPeriodo, u"btbtnFiltrar"_s, u"Filtrar"_s);
    m_barraFiltro = new QHBoxLayout(grpbxPeriodo);
    m_barraFiltro->addWidget(new QLabel(u"Início"_s, grpbxPeriodo));
    m_barraFiltro->addWidget(dtedtDataInicial);
    m_barraFiltro->addWidget(new QLabel(u"Fim"_s, grpbxPeriodo));
    m_barraFiltro->addWidget(dtedtDataFinal);
    m_barraFiltro->addWidget(btbtnFiltrar);
    m_barraFiltro->addStretch();

    // Lista.
    dbgrdDados = new ContasGrid(m_colunas, page);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);

    // Coluna lateral: botões, totais, e "Sair" embaixo.
    auto* lateral = new QWidget(page);
    lateral->setObjectName(u"pnlLateral"_s);
    auto* lateralLayout = new QVBoxLayout(lateral);
    m_botoes = new QVBoxLayout;
    m_totais = new QGridLayout;
    lateralLayout->addLayout(m_botoes);
    lateralLayout->addLayout(m_totais);
    lateralLayout->addStretch();
    btbtnIncluir = adicionaBotao(u"btbtnIncluir"_s, u"Incluir Conta"_s);
    btbtnAlterar = adicionaBotao(u"btbtnAlterar"_s, u"Alterar Conta"_s);
    btbtnExcluir = adicionaBotao(u"btbtnExcluir"_s, u"Excluir Conta"_s);
    btbtnSair = botao(lateral, u"btbtnSair"_s, u"Sair"_s);
    lateralLayout->addWidget(btbtnSair);
    edtTotal = caixaTotal(u"edtTotal"_s);
    edtValorTotal = caixaTotal(u"edtValorTotal"_s);
    edtAtrasado = caixaTotal(u"edtAtrasado"_s);
    edtValorAtrasado = caixaTotal(u"edtValorAtrasado"_s);
    adicionaPar(u"Total"_s, edtTotal, edtValorTotal);
    adicionaPar(u"Atrasado"_s, edtAtrasado, edtValorAtrasado);

    auto* pageLayout = new QGridLayout;
    pageLayout->addWidget(grpbxPeriodo, 0, 0);
    pageLayout->addWidget(dbgrdDados, 1, 0);
    pageLayout->addWidget(lateral, 0, 1, 2, 1);
    pageLayout->setColumnStretch(0, 1);
    if (page == this)
        outer->addLayout(pageLayout);
    else
        page->setLayout(pageLayout);

    // Painel de edição: flutua sobre a lista.
    pnlConta = new QGroupBox(u"Contas"_s, page);
    pnlConta->setObjectName(u"pnlConta"_s);
    pnlConta->setAutoFillBackground(true);
    dtedtDataVencimento = new DataEdit(pnlConta);
    dtedtDataVencimento->setObjectName(u"dtedtDataVencimento"_s);
    edtValor = caixaNumero(pnlConta, u"edtValor"_s, 2);
    edtObs = new QLineEdit(pnlConta);
    edtObs->setObjectName(u"edtObs"_s);
    edtObs->setMaxLength(100);   // OBSERVACAO VARCHAR(100)
    edtUltAlteracao = new QLineEdit(pnlConta);
    edtUltAlteracao->setObjectName(u"edtUltAlteracao"_s);
    edtUltAlteracao->setReadOnly(true);
    btbtnGravar = botao(pnlConta, u"btbtnGravar"_s, u"Gravar"_s);
    btbtnCancelar = botao(pnlConta, u"btbtnCancelar"_s, u"Cancelar"_s);

    grpbxRecebimento = new QGroupBox(layout.grupoPagamento, pnlConta);
    grpbxRecebimento->setObjectName(u"grpbxRecebimento"_s);
    dtedtDataPagamento = new DataEdit(grpbxRecebimento);
    dtedtDataPagamento->setObjectName(u"dtedtDataPagamento"_s);
    cmbbxFormaPag = new QComboBox(grpbxRecebimento);
    cmbbxFormaPag->setObjectName(u"cmbbxFormaPag"_s);
    cmbbxFormaPag->addItems(formasPagamento());
    edtValorPago = caixaNumero(grpbxRecebimento, u"edtValorPago"_s, 2);
    edtMulta = caixaNumero(grpbxRecebimento, u"edtMulta"_s, 2);
    edtMulta->setReadOnly(true);
    btbtnBaixarConta = botao(grpbxRecebimento, u"btbtnBaixarConta"_s, u"Baixar"_s);
    auto* pagamento = new QFormLayout(grpbxRecebimento);
    pagamento->addRow(u"Data pagamento"_s, dtedtDataPagamento);
    if (layout.valorPagoAntesDaForma) {
        pagamento->addRow(u"Valor Pago"_s, edtValorPago);
        pagamento->addRow(u"Forma de Pagamento"_s, cmbbxFormaPag);
    } else {
        pagamento->addRow(u"Forma de Pagamento"_s, cmbbxFormaPag);
        pagamento->addRow(u"Valor Pago"_s, edtValorPago);
    }
    pagamento->addRow(u"Multa/Juros"_s, edtMulta);
    pagamento->addRow(btbtnBaixarConta);
    if (layout.valorPagoAntesDaForma)
        ordemTab({dtedtDataPagamento, edtValorPago, cmbbxFormaPag, edtMulta, btbtnBaixarConta});

    auto* conta = new QGridLayout(pnlConta);
    m_campos = new QFormLayout;
    m_campos->addRow(layout.captionVencimento, dtedtDataVencimento);
    m_campos->addRow(u"Valor"_s, edtValor);
    m_campos->addRow(layout.captionObs, edtObs);
    m_campos->addRow(u"Ult. Alteração"_s, edtUltAlteracao);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btbtnGravar);
    botoes->addWidget(btbtnCancelar);
    m_campos->addRow(botoes);
    conta->addLayout(m_campos, 0, 0);
    conta->addWidget(grpbxRecebimento, 0, 1);
    pnlConta->setGeometry(QRect(QPoint(120, 90), layout.painel));
    pnlConta->raise();
    pnlConta->hide();
    // Títulos da lista inteiros; o painel acompanha a lista quando ela muda de tamanho.
    gridcolumns::ajustaTitulos(dbgrdDados);
    dbgrdDados->installEventFilter(this);
    pnlConta->installEventFilter(this);

    liga(btbtnFiltrar, [this] { btbtnFiltrarClick(); });
    liga(btbtnIncluir, [this] { btbtnIncluirClick(); });
    liga(btbtnAlterar, [this] { btbtnAlterarClick(); });
    liga(btbtnExcluir, [this] { btbtnExcluirClick(); });
    liga(btbtnSair, [this] { btbtnSairClick(); });
    liga(btbtnGravar, [this] { btbtnGravarClick(); });
    liga(btbtnCancelar, [this] { btbtnCancelarClick(); });
    liga(btbtnBaixarConta, [this] { btbtnBaixarContaClick(); });
    connect(dbgrdDados, &ContasGrid::cellDoubleClicked, this, [this] { guarded([this] { btbtnAlterarClick(); }); });
}

void ContasWindow::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void ContasWindow::liga(QPushButton* b, std::function<void()> tratador)
{
    connect(b, &QPushButton::clicked, this, [this, tratador = std::move(tratador)] { guarded(tratador); });
}

db::Rows ContasWindow::leLista(const QString& sql, const db::Binds& binds)
{
    db::Result lido = m_ctx.db().selectWithColumns(sql, binds);
    m_colunasLidas = std::move(lido.columns);
    return std::move(lido.rows);
}

report::Dataset ContasWindow::conjuntoLista(const QString& nome) const
{
    db::Result lista{m_colunasLidas, {}};
    lista.rows.reserve(m_contas.size());
    for (const Conta& c : m_contas)
        if (c.linha)
            lista.rows.push_back(*c.linha);
    const report::Dataset lido = reportdata::toDataset(nome, lista);
    QList<report::Field> campos = lido.fields();
    campos.append({u"pFormaPag"_s, report::FieldType::Text});
    report::Dataset ds(nome, campos);
    ds.reserve(lido.rowCount());
    int r = 0;
    for (const Conta& c : m_contas) {
        if (!c.linha)
            continue;
        QVariantList valores = lido.row(r++);
        valores.append(formaPagamento(c.pagtoTipo));
        ds.addRow(std::move(valores));
    }
    return ds;
}

QString ContasWindow::textoPeriodo() const
{
    return reportmenu::textoPeriodo(dtedtDataInicial->date(), dtedtDataFinal->date());
}

void ContasWindow::visualiza(const QString& modelo, report::ReportInput input)
{
    if (ReportPresenter* presenter = m_ctx.reports())
        presenter->preview(this, modelo, std::move(input));
}

void ContasWindow::edita(const QString& modelo, const report::ReportInput& input)
{
    if (reportmenu::podeEditar(m_ctx))
        m_ctx.reports()->design(this, modelo, input);
}

QPushButton* ContasWindow::adicionaBotao(const QString& objectName, const QString& texto)
{
    auto* b = botao(m_botoes->parentWidget() ? m_botoes->parentWidget() : this, objectName, texto);
    m_botoes->addWidget(b);
    return b;
}

void ContasWindow::adicionaPar(const QString& caption, QLineEdit* contagem, QLineEdit* valor)
{
    m_totais->addWidget(new QLabel(caption), m_linhaTotais++, 0, 1, 2);
    m_totais->addWidget(contagem, m_linhaTotais, 0);
    m_totais->addWidget(valor, m_linhaTotais++, 1);
}

void ContasWindow::adicionaLateral(QWidget* controle)
{
    m_totais->addWidget(controle, m_linhaTotais++, 0, 1, 2);
}

void ContasWindow::ordemTab(std::initializer_list<QWidget*> controles)
{
    QWidget* anterior = nullptr;
    for (QWidget* w : controles) {
        if (anterior)
            QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

QLineEdit* ContasWindow::caixaTotal(const QString& objectName)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

NumberEdit* ContasWindow::caixaNumero(QWidget* parent, const QString& objectName, int casas)
{
    auto* e = new NumberEdit(parent);
    e->setObjectName(objectName);
    e->setDecimals(casas);
    e->setAllowNegative(false);
    return e;
}

QVariant ContasWindow::usuario() const
{
    bool ok = false;
    const int id = m_ctx.dados().pCodUsuario.trimmed().toInt(&ok);
    return ok ? QVariant(id) : db::null<int>();
}

QDateTime ContasWindow::agora() const
{
    return m_ctx.clock().now();
}

QWidget* ContasWindow::primeiroCampo() const
{
    return dtedtDataVencimento;
}

bool ContasWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool lista = watched == dbgrdDados && (event->type() == QEvent::Resize || event->type() == QEvent::Move);
    if (lista || (watched == pnlConta && event->type() == QEvent::Show))
        posicionaPainel();
    return QWidget::eventFilter(watched, event);
}

void ContasWindow::posicionaPainel()
{
    // O painel flutua sobre as linhas da lista, a 120 x 90 da página, puxado
    // para a esquerda e para cima até caber nelas: a coluna lateral, à
    // direita, o filtro, em cima, e os títulos da lista ficam à vista.
    const QRect linhas(dbgrdDados->mapToParent(dbgrdDados->viewport()->geometry().topLeft()),
                       dbgrdDados->viewport()->size());
    const QSize tamanho = pnlConta->size();
    const int x = std::max(linhas.left(), std::min(120, linhas.right() + 1 - tamanho.width()));
    const int y = std::max(linhas.top(), std::min(90, linhas.bottom() + 1 - tamanho.height()));
    pnlConta->move(x, y);
}

void ContasWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Só a primeira vez: o evento se repete quando a janela MDI é restaurada.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Aqui, e não na criação: já com os controles que a janela de cada tabela pôs.
    EnterAsTab::install(this);
    guarded([this] { FormShow(); });
}

void ContasWindow::FormShow()
{
    pnlConta->hide();
    painelAberto(false);
    const QDateTime hoje = m_ctx.clock().now();
    dtedtDataInicial->setDate(FirstDayOfMonth(hoje).date().addMonths(-12));
    dtedtDataFinal->setDate(LastDayOfMonth(hoje).date());
    preparaFiltro();
    btbtnFiltrarClick();
}

const Conta* ContasWindow::contaAtual() const
{
    const int row = dbgrdDados->currentRow();
    return row >= 0 && row < int(m_contas.size()) ? &m_contas[row] : nullptr;
}

std::vector<const Conta*> ContasWindow::contasSelecionadas() const
{
    std::set<int> linhas;
    for (const QModelIndex& i : dbgrdDados->selectionModel()->selectedRows())
        linhas.insert(i.row());
    std::vector<const Conta*> out;
    for (int r : linhas)
        if (r >= 0 && r < int(m_contas.size()))
            out.push_back(&m_contas[r]);
    return out;
}

void ContasWindow::btbtnFiltrarClick()
{
    listar();
}

void ContasWindow::listar()
{
    m_contas = lerContas();

    edtTotal->clear();
    edtValorTotal->clear();
    edtValorAtrasado->clear();
    edtAtrasado->setText(u"0"_s);

    const QDate hoje = m_ctx.clock().today();
    Money total, atrasado;
    int nAtrasado = 0;
    dbgrdDados->contas()->setContas(&m_contas);
    for (const Conta& c : m_contas) {
        total += c.valor;
        // Uma conta que vence hoje ainda não está atrasada.
        if (c.quitado == 0 && hoje > c.vencimento) {
            ++nAtrasado;
            atrasado += c.valor;
        }
    }
    edtValorTotal->setText(total.toBR(2));
    edtAtrasado->setText(QString::number(nAtrasado));
    edtValorAtrasado->setText(atrasado.toBR(2));
    totaliza(m_contas);
    edtTotal->setText(QString::number(m_contas.size()));
    if (!m_contas.empty())
        dbgrdDados->setCurrentCell(0, 0);
}

void ContasWindow::abrePainel(EstadoConta estado)
{
    m_estado = estado;
    pnlConta->show();
    pnlConta->raise();
    painelAberto(true);
}

void ContasWindow::mostraEstado()
{
    const bool paga = m_estado == EstadoConta::Paga;
    btbtnBaixarConta->setText(paga ? u"Estornar"_s : u"Baixar"_s);
    btbtnBaixarConta->setIcon(style()->standardIcon(paga ? QStyle::SP_BrowserReload : QStyle::SP_DialogApplyButton));
    btbtnGravar->setEnabled(!paga);
}

void ContasWindow::btbtnIncluirClick()
{
    abrePainel(EstadoConta::Nova);
    m_contaId.reset();
    preparaNova();
    grpbxRecebimento->hide();
    dtedtDataVencimento->setValue(m_ctx.clock().today());
    mostraEstado();
    primeiroCampo()->setFocus();
}

void ContasWindow::btbtnAlterarClick()
{
    const Conta* linha = contaAtual();
    if (!linha)
        return;
    const Conta c = *linha;
    abrePainel(c.quitado == 1 ? EstadoConta::Paga : EstadoConta::Aberta);
    m_contaId = c.id;
    dtedtDataVencimento->setValue(c.vencimento);
    edtValor->setValue(c.valor);
    edtObs->setText(c.observacao);
    edtUltAlteracao->setText(m_ctx.dados().BuscaUsuario(c.alteracaoUsuId) + u" - "_s +
                             c.alteracaoData.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    preencheConta(c);
    grpbxRecebimento->show();
    mostraEstado();
    if (m_estado == EstadoConta::Paga) {
        dtedtDataPagamento->setValue(c.pagtoData);
        edtValorPago->setValue(c.pagtoValor.value_or(Money()));
        cmbbxFormaPag->setCurrentIndex(c.pagtoTipo >= 0 && c.pagtoTipo < formasPagamento().size() ? c.pagtoTipo : -1);
    } else {
        dtedtDataPagamento->setValue(m_ctx.clock().today());
        edtValorPago->setValue(c.valor);
        cmbbxFormaPag->setCurrentIndex(0);
    }
    preenchePagamento(c);
    primeiroCampo()->setFocus();
}

void ContasWindow::btbtnCancelarClick()
{
    pnlConta->hide();
    edtValor->clear();
    edtMulta->clear();
    edtValorPago->clear();
    edtObs->clear();
    edtUltAlteracao->clear();
    cmbbxFormaPag->setCurrentIndex(0);
    m_contaId.reset();
    m_estado = EstadoConta::Fechado;
    limpaPainel();
    painelAberto(false);
}

db::Row ContasWindow::trava(db::Transaction& tx, int id, int quitado)
{
    db::Rows rows = tx.select(u"SELECT * FROM "_s + db::ident(tabela()) +
                                  u" WHERE ID = :ID AND QUITADO = :QUITADO WITH LOCK"_s,
                              {{u"ID"_s, id}, {u"QUITADO"_s, quitado}});
    if (rows.size() != 1)
        throw db::Error(db::ErrorKind::Lost, tabela());
    return std::move(rows.front());
}

void ContasWindow::contaPerdida()
{
    m_ctx.dialogs().info(kContaPerdida);
    btbtnCancelarClick();
    listar();
}

bool ContasWindow::naConta(std::optional<int> id, int quitado,
                           const std::function<void(db::Transaction&, const db::Row*)>& comandos)
{
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            if (id) {
                const db::Row antes = trava(tx, *id, quitado);
                comandos(tx, &antes);
            } else {
                comandos(tx, nullptr);
            }
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        return false;
    }
    return true;
}

void ContasWindow::btbtnGravarClick()
{
    if (m_estado != EstadoConta::Nova && m_estado != EstadoConta::Aberta)
        return;
    if (!dtedtDataVencimento->value() || edtValor->value().roundedToCents() <= Money() || !dadosValidos()) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    // Só uma conta em aberto se grava.
    if (!naConta(m_contaId, 0, [this](db::Transaction& tx, const db::Row* antes) { gravarConta(tx, antes); })) {
        contaPerdida();
        return;
    }
    btbtnCancelarClick();
    listar();
}

void ContasWindow::btbtnBaixarContaClick()
{
    if (!m_contaId || (m_estado != EstadoConta::Aberta && m_estado != EstadoConta::Paga))
        return;
    if (!podeMexerNoPagamento())
        return;
    if (m_estado == EstadoConta::Paga)
        estornar();
    else
        baixar();
}

void ContasWindow::baixar()
{
    if (!dtedtDataPagamento->value() || edtValorPago->value().roundedToCents() <= Money()) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    if (!naConta(m_contaId, 0, [this](db::Transaction& tx, const db::Row* antes) { baixarConta(tx, *antes); })) {
        contaPerdida();
        return;
    }
    btbtnCancelarClick();
    listar();
}

void ContasWindow::estornar()
{
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja estonar esta conta?"_s, kTitulo, false))
        return;
    if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), u"Alterar"_s))
        return;
    try {
        if (!naConta(m_contaId, 1, [this](db::Transaction& tx, const db::Row* antes) { estornarConta(tx, *antes); })) {
            contaPerdida();
            return;
        }
    } catch (const db::Error&) {
        m_ctx.dialogs().info(kEstornoRecusado);
    }
    btbtnCancelarClick();
    listar();
}

void ContasWindow::btbtnExcluirClick()
{
    const Conta* c = contaAtual();
    if (!c || c->quitado != 0)
        return;
    const int id = c->id;
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja excluir esta conta?"_s, kTitulo, false))
        return;
    // O painel fica como está.
    if (!naConta(id, 0, [this](db::Transaction& tx, const db::Row* antes) { excluirConta(tx, *antes); }))
        m_ctx.dialogs().info(kContaPerdida);
    listar();
}

void ContasWindow::btbtnSairClick()
{
    // Numa sub-janela MDI fecha a sub-janela; aberta à parte (modal), a janela
    // de cima.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        window()->close();
}
