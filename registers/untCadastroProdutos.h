#pragma once

#include "registers/framework/RegisterWindow.h"

class QLineEdit;
class QPushButton;

// Cadastro de produtos (PRODUTO): código, descrição, preço de venda e ativo.
// O estoque só é mostrado: ele muda pelos movimentos de PRODUTO_ESTOQUE
// (janela "Controle de Estoque"), dos quais o banco calcula PRODUTO.ESTOQUE.
class TfrmCadastroProdutos : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroProdutos(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    QPushButton* btbtnEstoque = nullptr;

    // Enter com a caixa do código vazia: o próximo código numérico livre.
    void edtCodigoKeyPress();
    // Código de outro produto: mensagem, caixa vazia e com o foco; falso.
    bool edtCodigoExit();

public Q_SLOTS:
    void btbtnEstoqueClick();

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edtCodigo;
    QLineEdit* edtDescricao;
};
