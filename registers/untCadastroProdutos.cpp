#include "registers/untCadastroProdutos.h"

#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "platform/widgets/Dialogs.h"
#include "registers/RegisterFields.h"
#include "registers/untControleEstoqueProdutos.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroProdutos::registerSpec()
{
    static const QString obrigatorio = u"Informe o Código e a Descrição corretamente."_s;
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroProdutos"_s,
        .caption = u"Cadastro de Produtos"_s,
        .pageCaption = u"Dados do Produto"_s,
        .module = 5,
        .size = {850, 350},
        .table = u"PRODUTO"_s,
        .key = u"ID"_s,
        .order = u"DESCRICAO"_s,
        .audit = true,
        .searchPreset = &SearchPresets::produtos,
        .fields = {
            {.name = u"edtCodigo"_s, .label = u"Código (vazio gerar automático)"_s, .column = u"CODIGO"_s,
             .kind = reg::Text{.maxLen = 20, .upper = true}, .required = obrigatorio, .width = 200},
            // A coluna guarda 50 caracteres: a caixa fica nessa largura.
            {.name = u"edtDescricao"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}, .required = obrigatorio, .sameRow = true},
            {.name = u"edtPreco"_s, .label = u"Preço de Venda"_s, .column = u"VALOR_VENDA"_s,
             .kind = reg::MoneyField{}, .width = 150},
            // Só mostra o estoque calculado pelo banco; o que se digita aqui não é gravado.
            {.name = u"edtEstoque"_s, .label = u"Estoque"_s, .column = u"ESTOQUE"_s,
             .kind = reg::MoneyField{.decimals = 3, .scale = 4}, .write = reg::Write::Never, .tabStop = false,
             .sameRow = true, .width = 150},
            {.name = u"chckbxAtivo"_s, .column = u"ATIVO"_s,
             .kind = reg::Flag{.caption = u"Ativo"_s, .on = u"1"_s, .off = u"0"_s, .clearedChecked = true}},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
    };
    return spec;
}

TfrmCadastroProdutos::TfrmCadastroProdutos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtCodigo(qobject_cast<QLineEdit*>(editor(u"edtCodigo"))),
      edtDescricao(qobject_cast<QLineEdit*>(editor(u"edtDescricao")))
{
    btbtnEstoque = new QPushButton(u"Controle de Estoque"_s, page());
    btbtnEstoque->setObjectName(u"btbtnEstoque"_s);
    btbtnEstoque->setAutoDefault(false);
    btbtnEstoque->setEnabled(false);
    auto* layout = qobject_cast<QVBoxLayout*>(page()->layout());
    // Antes do espaço que o molde deixa no fim da página.
    layout->insertWidget(layout->count() - 1, btbtnEstoque, 0, Qt::AlignLeft);
    connect(btbtnEstoque, &QPushButton::clicked, this, &TfrmCadastroProdutos::btbtnEstoqueClick);

    addLeaveCheck(edtCodigo, [this] { return edtCodigoExit(); });
    edtCodigo->installEventFilter(this);
}

bool TfrmCadastroProdutos::eventFilter(QObject* watched, QEvent* event)
{
    // Antes do Enter como Tab do molde, que então leva o foco adiante.
    if (watched == edtCodigo && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            edtCodigoKeyPress();
    }
    return RegisterWindow::eventFilter(watched, event);
}

void TfrmCadastroProdutos::edtCodigoKeyPress()
{
    if (!Alltrim(edtCodigo->text()).isEmpty())
        return;
    try {
        const auto next = ctx().db().selectOne(
            u"SELECT COALESCE(MAX(CAST(CODIGO AS BIGINT)), 0) + 1 AS PROXIMO FROM PRODUTO"_s);
        if (next)
            edtCodigo->setText(next->text(u"PROXIMO"));
    } catch (const db::Error&) {
        // Um código guardado que não é número: a caixa fica vazia.
    }
}

bool TfrmCadastroProdutos::edtCodigoExit()
{
    if (Alltrim(edtCodigo->text()).isEmpty())
        return true;
    QString sql = u"SELECT FIRST 1 ID FROM PRODUTO WHERE CODIGO = :CODIGO"_s;
    db::Binds binds{{u"CODIGO"_s, edtCodigo->text()}};
    if (key()) {
        sql += u" AND ID <> :ID"_s;
        binds.emplace_back(u"ID"_s, *key());
    }
    if (ctx().db().select(sql, binds).empty())
        return true;
    ctx().dialogs().info(u"Código de produto já utilizado! Tecle <ENTER>."_s);
    edtCodigo->clear();
    edtCodigo->setFocus();
    return false;
}

void TfrmCadastroProdutos::loadExtras(const db::Row&)
{
    btbtnEstoque->setEnabled(true);
}

void TfrmCadastroProdutos::clearExtras()
{
    btbtnEstoque->setEnabled(false);
}

void TfrmCadastroProdutos::btbtnEstoqueClick()
{
    guardSlot(ctx().dialogs(), [this] {
        if (!key())
            return;
        const qint64 id = *key();
        {
            TfrmControleEstoqueProdutos estoque(ctx(), this);
            estoque.pnlDescricao->setText(edtDescricao->text());
            estoque.pIDProduto = QString::number(id);
            estoque.FormShow();
            ctx().dialogs().execModal(estoque);
        }
        // O produto de novo, com o estoque que os movimentos deram.
        CarregaDados(id);
    });
}
