#include "registers/untCadastroTarifas.h"

#include "common/ConversionError.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "core/WindowOpener.h"
#include "core/untDados.h"
#include "core/untSelecionaRegistros.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/TimeTyping.h"
#include "registers/RegisterFields.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHorasFaixa = u"Informe o a hora inicial e final corretamente."_s;
const QString kHorasIntervalo = u"Informe o a hora inicial, final e intervalo corretamente."_s;
const QString kExcluirTodas = u"Deseja excluir TODAS as faixas de preço?"_s;
const QString kConfirmaTodas = u"Confirma a exclusão de TODAS as faixas de preço?"_s;
const QString kConfirmaItem = u"Confirma a exclusão do item selecionado?"_s;
const QString kTodos = u"TODOS"_s;

// Colunas dos dias, na ordem dos itens da lista "Vigência".
const QStringList kDiasColunas{u"SEG"_s, u"TER"_s, u"QUA"_s, u"QUI"_s, u"SEX"_s, u"SAB"_s, u"DOM"_s};
const QStringList kDias{u"Segunda"_s, u"Terça"_s, u"Quarta"_s, u"Quinta"_s, u"Sexta"_s, u"Sábado"_s, u"Domingo"_s};

// Posição, no leiaute da página, da linha que contém `w` (em qualquer nível).
bool holds(QLayout* layout, QWidget* w)
{
    if (!layout)
        return false;
    if (layout->indexOf(w) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (holds(layout->itemAt(i)->layout(), w))
            return true;
    return false;
}

int rowIndex(QBoxLayout* page, QWidget* w)
{
    for (int i = 0; i < page->count(); ++i)
        if (holds(page->itemAt(i)->layout(), w))
            return i;
    return page->count() - 1;
}

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

// Legenda sobre o editor, numa coluna.
QVBoxLayout* labelled(const QString& text, QWidget* editor)
{
    auto* cell = new QVBoxLayout;
    auto* l = new QLabel(text, editor->parentWidget());
    l->setBuddy(editor);
    cell->addWidget(l);
    cell->addWidget(editor);
    cell->addStretch(1);
    return cell;
}

QTimeEdit* timeBox(const QString& name, QWidget* parent)
{
    return TimeTyping::timeEdit(name, u"HH:mm"_s, parent);
}

// Minutos desde a meia-noite guardados -> hora da caixa (fora do dia: 00:00).
QTime horaDe(const QVariant& minutos)
{
    const QTime t = QTime::fromString(MinparaHora(minutos.toInt()), u"HH:mm"_s);
    return t.isValid() ? t : QTime(0, 0);
}

int minutosDe(const QTimeEdit& box)
{
    return HoraParaMin(box.time().toString(u"HH:mm"_s));
}

QLineEdit* horaFaixa(const QString& name, QWidget* parent)
{
    auto* e = TimeTyping::maskedBox(name, parent);
    e->setFixedWidth(70);
    return e;
}

}  // namespace

const reg::RegisterSpec& TfrmCadastroTarifas::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroTarifas"_s,
        .caption = u"Cadastro de Tarifas"_s,
        .pageCaption = u"Tarifas"_s,
        .module = 4,
        .size = {850, 632},
        .table = u"TABELA_PRECO"_s,
        .key = u"ID"_s,
        .order = u"DESCRICAO"_s,
        .audit = true,
        .navigation = false,
        .searchPreset = &SearchPresets::tarifas,
        .fields = {
            {.name = u"edtDescricao"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}, .required = u"Informe a Descrição corretamente."_s},
            {.name = u"chckbxAtivo"_s, .column = u"ATIVO"_s, .kind = reg::Flag{.caption = u"Ativo"_s},
             .sameRow = true, .width = 80},
            {.name = u"edtTolerancia"_s, .label = u"Tolerância (minutos)"_s, .column = u"TOLERANCIA"_s,
             .kind = reg::Int{}, .width = 150},
            {.name = u"edtValorMaximoDia"_s, .label = u"Valor Máximo (por dia)"_s, .column = u"VALOR_MAXIMO"_s,
             .kind = reg::MoneyField{}, .sameRow = true, .width = 150},
            {.name = u"cmbbxVigenciaBaseada"_s, .label = u"Vigência baseada em..."_s, .column = u"BASEAR_EM"_s,
             .kind = reg::IndexCombo{.items = {u"Hora de Pagamento"_s, u"Hora de Entrada"_s}}, .sameRow = true,
             .width = 200},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
    };
    return spec;
}

TfrmCadastroTarifas::TfrmCadastroTarifas(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtDescricao(qobject_cast<QLineEdit*>(editor(u"edtDescricao")))
{
    qobject_cast<NumberEdit*>(editor(u"edtTolerancia"))->setMaxIntegerDigits(9);
    buildExtras();
    pnlFaixaPreco->hide();
}

TfrmCadastroTarifas::~TfrmCadastroTarifas() = default;

void TfrmCadastroTarifas::buildExtras()
{
    QWidget* p = page();
    auto* pageLayout = qobject_cast<QBoxLayout*>(p->layout());

    // Tipos de veículo: a caixa só mostra; o botão escolhe.
    edtTipoVeiculo = named(new QLineEdit(p), u"edtTipoVeiculo"_s);
    edtTipoVeiculo->setReadOnly(true);
    edtTipoVeiculo->setFocusPolicy(Qt::ClickFocus);
    btbtnTipoVeiculo = button(u"btbtnTipoVeiculo"_s, u"Tipos de Veículo"_s, p);
    auto* tipos = new QHBoxLayout;
    tipos->addLayout(labelled(u"Tipo de Veículo"_s, edtTipoVeiculo), 1);
    tipos->addWidget(btbtnTipoVeiculo, 0, Qt::AlignBottom);
    pageLayout->insertLayout(rowIndex(pageLayout, editor(u"edtTolerancia")), tipos);

    // Janela do dia e dias da semana.
    edtHoraInicio = timeBox(u"edtHoraInicio"_s, p);
    edtHoraFim = timeBox(u"edtHoraFim"_s, p);
    chcklstbxVigencia = named(new QListWidget(p), u"chcklstbxVigencia"_s);
    for (const QString& dia : kDias) {
        auto* item = new QListWidgetItem(dia, chcklstbxVigencia);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    chcklstbxVigencia->setFlow(QListView::TopToBottom);
    chcklstbxVigencia->setWrapping(true);
    chcklstbxVigencia->setResizeMode(QListView::Adjust);
    chcklstbxVigencia->setGridSize(QSize(110, 20));
    chcklstbxVigencia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chcklstbxVigencia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chcklstbxVigencia->setFixedSize(240, 4 * 20 + 12);
    auto* janela = new QHBoxLayout;
    janela->addLayout(labelled(u"Hora Início"_s, edtHoraInicio));
    janela->addLayout(labelled(u"Hora fim"_s, edtHoraFim));
    janela->addLayout(labelled(u"Vigência"_s, chcklstbxVigencia));
    janela->addStretch(1);
    pageLayout->insertLayout(rowIndex(pageLayout, editor(u"edtIncluidoPor")), janela);

    // Faixas de preço: a lista, os botões e o painel de edição.
    dbgrdFaixaPreco = named(new QTableWidget(0, 3, p), u"dbgrdFaixaPreco"_s);
    dbgrdFaixaPreco->setHorizontalHeaderLabels({u"Período"_s, QString(), u"Valor"_s});
    dbgrdFaixaPreco->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdFaixaPreco->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdFaixaPreco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdFaixaPreco->verticalHeader()->hide();
    dbgrdFaixaPreco->horizontalHeader()->setStretchLastSection(true);
    btbtnIncluiFaixa = button(u"btbtnIncluiFaixa"_s, u"Incluir"_s, p);
    btbtnAlteraFaixa = button(u"btbtnAlteraFaixa"_s, u"Alterar"_s, p);
    btbtnExcluiFaixa = button(u"btbtnExcluiFaixa"_s, u"Excluir"_s, p);

    pnlFaixaPreco = named(new QGroupBox(u"FAIXA DE PREÇO"_s, p), u"pnlFaixaPreco"_s);
    edtDe = horaFaixa(u"edtDe"_s, pnlFaixaPreco);
    edtAte = horaFaixa(u"edtAte"_s, pnlFaixaPreco);
    edtValorFaixa = named(new NumberEdit(pnlFaixaPreco), u"edtValorFaixa"_s);
    edtValorFaixa->setDecimals(2);
    edtValorFaixa->setDisplayDecimals(2);
    edtIntevalo = named(new NumberEdit(pnlFaixaPreco), u"edtIntevalo"_s);
    edtIntevalo->setDecimals(0);
    edtIntevalo->setDisplayDecimals(0);
    edtIntevalo->setMaxIntegerDigits(6);
    edtValorFaixa->setFixedWidth(120);
    edtIntevalo->setFixedWidth(120);
    btbtnGravaFaixa = button(u"btbtnGravaFaixa"_s, u"Gravar"_s, pnlFaixaPreco);
    btbtnVoltarFaixa = button(u"btbtnVoltarFaixa"_s, u"Voltar"_s, pnlFaixaPreco);
    auto* painel = new QHBoxLayout(pnlFaixaPreco);
    painel->addLayout(labelled(u"De"_s, edtDe));
    painel->addLayout(labelled(u"Até"_s, edtAte));
    painel->addLayout(labelled(u"Valor"_s, edtValorFaixa));
    painel->addLayout(labelled(u"Intervalo (min)"_s, edtIntevalo));
    painel->addWidget(btbtnGravaFaixa, 0, Qt::AlignBottom);
    painel->addWidget(btbtnVoltarFaixa, 0, Qt::AlignBottom);
    painel->addStretch(1);

    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btbtnIncluiFaixa);
    botoes->addWidget(btbtnAlteraFaixa);
    botoes->addWidget(btbtnExcluiFaixa);
    botoes->addStretch(1);
    auto* lista = new QHBoxLayout;
    lista->addLayout(labelled(u"Faixa de Preços"_s, dbgrdFaixaPreco), 1);
    lista->addLayout(botoes);
    auto* faixas = new QVBoxLayout;
    faixas->addLayout(lista);
    faixas->addWidget(pnlFaixaPreco);
    pageLayout->insertLayout(pageLayout->count() - 1, faixas);   // antes do espaço do fim

    BitBtn1 = button(u"BitBtn1"_s, u"Simulador"_s, p);
    auto* simulador = new QHBoxLayout;
    simulador->addWidget(BitBtn1);
    simulador->addStretch(1);
    pageLayout->insertLayout(pageLayout->count() - 1, simulador);

    QWidget::setTabOrder(editor(u"chckbxAtivo"), btbtnTipoVeiculo);
    QWidget::setTabOrder(btbtnTipoVeiculo, editor(u"edtTolerancia"));
    QWidget::setTabOrder(editor(u"cmbbxVigenciaBaseada"), edtHoraInicio);
    QWidget::setTabOrder(edtHoraInicio, edtHoraFim);
    QWidget::setTabOrder(edtHoraFim, chcklstbxVigencia);

    connect(btbtnTipoVeiculo, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnTipoVeiculoClick);
    connect(btbtnIncluiFaixa, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnIncluiFaixaClick);
    connect(btbtnAlteraFaixa, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnAlteraFaixaClick);
    connect(dbgrdFaixaPreco, &QTableWidget::cellDoubleClicked, this, &TfrmCadastroTarifas::btbtnAlteraFaixaClick);
    connect(btbtnExcluiFaixa, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnExcluiFaixaClick);
    connect(btbtnGravaFaixa, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnGravaFaixaClick);
    connect(btbtnVoltarFaixa, &QPushButton::clicked, this, &TfrmCadastroTarifas::btbtnVoltarFaixaClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCadastroTarifas::BitBtn1Click);
}

qint64 TfrmCadastroTarifas::chaveTarifa() const
{
    return key().value_or(0);
}

int TfrmCadastroTarifas::faixaSelecionada() const
{
    const int row = dbgrdFaixaPreco->currentRow();
    return row >= 0 && row < qryFaixaPreco.count() ? row : 0;
}

void TfrmCadastroTarifas::mostraFaixas()
{
    const int atual = dbgrdFaixaPreco->currentRow();
    dbgrdFaixaPreco->setRowCount(qryFaixaPreco.count());
    for (int i = 0; i < qryFaixaPreco.count(); ++i) {
        const tarifa::Faixa& f = qryFaixaPreco.at(i);
        dbgrdFaixaPreco->setItem(i, 0, new QTableWidgetItem(f.de));
        dbgrdFaixaPreco->setItem(i, 1, new QTableWidgetItem(f.ate));
        auto* valor = new QTableWidgetItem(f.valor.toBR(2));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbgrdFaixaPreco->setItem(i, 2, valor);
    }
    if (qryFaixaPreco.count() > 0)
        dbgrdFaixaPreco->selectRow(std::clamp(atual, 0, qryFaixaPreco.count() - 1));
}

void TfrmCadastroTarifas::loadExtras(const db::Row& row)
{
    edtDescricao->setToolTip(row.text(u"ID"));
    edtHoraInicio->setTime(horaDe(row.value(u"INICIO")));
    edtHoraFim->setTime(horaDe(row.value(u"FIM")));
    for (int i = 0; i < kDiasColunas.size(); ++i)
        chcklstbxVigencia->item(i)->setCheckState(row.toInt(kDiasColunas.at(i)) == 1 ? Qt::Checked : Qt::Unchecked);

    btbtnVoltarFaixaClick();
    std::vector<tarifa::Faixa> faixas;
    for (const db::Row& r : ctx().db().select(u"SELECT ID, DE, ATE, VALOR FROM TABELA_PRECO_ITENS"
                                              " WHERE TABELA_PRECO_ID = :ID ORDER BY DE, ID"_s,
                                              {{u"ID"_s, chaveTarifa()}}))
        faixas.push_back({.id = r.toInt64(u"ID"), .de = r.text(u"DE"), .ate = r.text(u"ATE"),
                          .valor = Money::fromDb(r.value(u"VALOR"), 4)});
    qryFaixaPreco.carregar(std::move(faixas));
    mostraFaixas();

    QStringList ids;
    QStringList descricoes;
    for (const db::Row& r : ctx().db().select(u"SELECT TABELA_PRECO_VEICULO.TIPO_VEICULO_ID, TIPOS_VEICULO.DESCRICAO"
                                              " FROM TABELA_PRECO_VEICULO"
                                              " JOIN TIPOS_VEICULO ON TIPOS_VEICULO.ID_TIPO ="
                                              " TABELA_PRECO_VEICULO.TIPO_VEICULO_ID"
                                              " WHERE TABELA_PRECO_VEICULO.TABELA_PRECO_ID = :ID"
                                              " ORDER BY TIPOS_VEICULO.DESCRICAO"_s,
                                              {{u"ID"_s, chaveTarifa()}})) {
        ids << r.text(u"TIPO_VEICULO_ID");
        descricoes << r.text(u"DESCRICAO");
    }
    CaregaTipoVeiculo(QString(), ids, descricoes);
}

void TfrmCadastroTarifas::clearExtras()
{
    edtDescricao->setToolTip(QString());
    edtTipoVeiculo->clear();
    edtHoraInicio->setTime(QTime(0, 0));
    edtHoraFim->setTime(QTime(0, 0));
    for (int i = 0; i < chcklstbxVigencia->count(); ++i)
        chcklstbxVigencia->item(i)->setCheckState(Qt::Unchecked);
    btbtnVoltarFaixaClick();
    memTipoVeiculo.clear();
    qryFaixaPreco.limpar();
    mostraFaixas();
}

void TfrmCadastroTarifas::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    // Horas e dias não são campos do molde: vão logo depois da linha, na mesma transação.
    db::Binds janela{{u"INICIO"_s, minutosDe(*edtHoraInicio)}, {u"FIM"_s, minutosDe(*edtHoraFim)}};
    QString sets = u"INICIO = :INICIO, FIM = :FIM"_s;
    for (int i = 0; i < kDiasColunas.size(); ++i) {
        const QString& col = kDiasColunas.at(i);
        sets += u", "_s + col + u" = :"_s + col;
        janela.emplace_back(col, chcklstbxVigencia->item(i)->checkState() == Qt::Checked ? 1 : 0);
    }
    janela.emplace_back(u"ID"_s, key);
    tx.execExpectOne(u"UPDATE TABELA_PRECO SET "_s + sets + u" WHERE ID = :ID"_s, janela);

    qryFaixaPreco.gravar(tx, key);

    std::vector<db::Binds> tipos;
    tipos.reserve(memTipoVeiculo.size());
    for (const TipoVeiculoTarifa& t : memTipoVeiculo)
        tipos.push_back({{u"TIPO_VEICULO_ID"_s, t.TIPO_VEICULO_ID}});
    reg::replaceChildren(tx, u"TABELA_PRECO_VEICULO"_s, u"TABELA_PRECO_ID"_s, key, tipos);
}

void TfrmCadastroTarifas::CaregaTipoVeiculo(const QString& pTipo, const QStringList& pListaID,
                                            const QStringList& pListaDescricao)
{
    edtTipoVeiculo->clear();
    memTipoVeiculo.clear();
    const qint64 tarifa = chaveTarifa();
    if (pTipo == kTodos) {
        for (const db::Row& r : ctx().db().select(u"SELECT ID_TIPO FROM TIPOS_VEICULO"_s))
            memTipoVeiculo.push_back({tarifa, r.toInt64(u"ID_TIPO")});
        edtTipoVeiculo->setText(kTodos);
        return;
    }
    QString texto;
    for (int i = 0; i < pListaID.size(); ++i) {
        memTipoVeiculo.push_back({tarifa, pListaID.at(i).toLongLong()});
        texto += pListaDescricao.value(i) + u","_s;
    }
    edtTipoVeiculo->setText(texto);
}

void TfrmCadastroTarifas::btbtnTipoVeiculoClick()
{
    guardSlot(ctx().dialogs(), [this] {
        TfrmSelecionaRegistros dialog(ctx(), this);
        dialog.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
        if (ctx().dialogs().execModal(dialog) != QDialog::Accepted)
            return;
        if (dialog.todosSelecionados()) {
            CaregaTipoVeiculo(kTodos);
            return;
        }
        if (dialog.registros().empty())
            return;
        // Só as linhas marcadas: "Selecionar Todos" acompanha as marcas.
        QStringList ids;
        QStringList descricoes;
        for (const TfrmSelecionaRegistros::Registro& r : dialog.registros()) {
            if (r.SIT == u"S") {
                ids << r.ID;
                descricoes << r.DESCRICAO;
            }
        }
        CaregaTipoVeiculo(QString(), ids, descricoes);
    });
}

void TfrmCadastroTarifas::btbtnIncluiFaixaClick()
{
    m_faixaEditada.reset();
    pnlFaixaPreco->show();
    edtIntevalo->setEnabled(true);
    edtDe->setFocus();
}

void TfrmCadastroTarifas::btbtnAlteraFaixaClick()
{
    if (qryFaixaPreco.isEmpty())
        return;
    const int i = faixaSelecionada();
    const tarifa::Faixa& f = qryFaixaPreco.at(i);
    m_faixaEditada = i;
    pnlFaixaPreco->show();
    edtDe->setText(f.de);
    edtAte->setText(f.ate);
    edtValorFaixa->setValue(f.valor);
    edtIntevalo->setEnabled(false);
    edtDe->setFocus();
}

void TfrmCadastroTarifas::btbtnVoltarFaixaClick()
{
    pnlFaixaPreco->hide();
    m_faixaEditada.reset();
    edtDe->clear();
    edtAte->clear();
    edtIntevalo->setValue(Money());
    edtValorFaixa->setValue(Money());
}

void TfrmCadastroTarifas::btbtnGravaFaixaClick()
{
    const QString de = edtDe->displayText();
    const QString ate = edtAte->displayText();
    const bool horas = tarifa::horaInformada(de) && tarifa::horaInformada(ate);
    if (m_faixaEditada) {
        if (!horas) {
            ctx().dialogs().info(kHorasFaixa);
            return;
        }
        qryFaixaPreco.alterar(*m_faixaEditada, de, ate, edtValorFaixa->value());
        mostraFaixas();
        btbtnVoltarFaixaClick();
        return;
    }

    const qint64 intervalo = edtIntevalo->wholeValue();
    int inicio = 0;
    int fim = 0;
    bool ok = horas && intervalo >= 1;
    if (ok) {
        try {
            inicio = HoraParaMin(de);
            fim = HoraParaMin(ate);
        } catch (const ConversionError&) {
            ok = false;   // hora pela metade ("1 :3 ")
        }
    }
    if (!ok) {
        ctx().dialogs().info(kHorasIntervalo);
        return;
    }
    qryFaixaPreco.acrescentar(tarifa::gerarFaixas(inicio, fim, int(intervalo), edtValorFaixa->value()));
    mostraFaixas();
    btbtnVoltarFaixaClick();
}

void TfrmCadastroTarifas::btbtnExcluiFaixaClick()
{
    guardSlot(ctx().dialogs(), [this] {
        if (qryFaixaPreco.isEmpty())
            return;
        if (!ctx().dados().AcessoUsuario(QString::number(modulo()), u"Excluir"_s))
            return;
        Dialogs& d = ctx().dialogs();
        if (d.confirm(kExcluirTodas, reg::texts::kTituloConfirmacao, false)) {
            if (d.confirm(kConfirmaTodas, reg::texts::kTituloConfirmacao, false))
                qryFaixaPreco.excluirTodas();
        } else if (d.confirm(kConfirmaItem, reg::texts::kTituloConfirmacao, false)) {
            qryFaixaPreco.excluir(faixaSelecionada());
        }
        mostraFaixas();
    });
}

void TfrmCadastroTarifas::BitBtn1Click()
{
    // O simulador é do guichê: pedido pelo nome, como diálogo modal desta
    // janela, liberado ao fechar.
    guardSlot(ctx().dialogs(), [this] {
        WindowOpener* windows = ctx().windows();
        if (!windows)
            return;
        const std::unique_ptr<QWidget> janela = windows->CriarDialogo(u"TfrmSimuladorTarifa"_s, modulo(), this);
        if (auto* dialog = qobject_cast<QDialog*>(janela.get()))
            ctx().dialogs().execModal(*dialog);
    });
}
