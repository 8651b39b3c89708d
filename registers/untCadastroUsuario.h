#pragma once

#include "registers/framework/RegisterWindow.h"

#include <QString>

#include <optional>

class QLineEdit;

// Cadastro de usuários (USUARIO): nome, senha, ativo e grupo. A senha nunca
// é mostrada: a caixa começa vazia e só o que se digita nela é gravado, na
// forma de PasswordHash; sem nada digitado a senha guardada fica como está.
class TfrmCadastroUsuario : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroUsuario(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    // O nome na forma de FormataNome; sempre aceita a saída.
    bool edtNomeExit();

    QLineEdit* edtNome;
    QLineEdit* edtID;     // a chave do usuário mostrado; vazio num novo
    QLineEdit* edtSenha;

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    bool prepareSave() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    std::optional<QString> m_senhaNova;   // forma guardada da senha digitada
};
