#pragma once

// Apoio das suítes do cadastro de pessoas: a janela aberta e cada caso
// começando sem pessoas, com uma classificação e os direitos do módulo 1.
#include "core/tests/UsuariosFixture.h"
#include "registers/tests/RegisterCases.h"
#include "registers/untCadastroPessoas.h"

namespace regtest {

inline const RegisterCase kPessoas{QStringLiteral("TfrmCadastroPessoas"), &TfrmCadastroPessoas::registerSpec,
                                   [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> {
                                       return std::make_unique<TfrmCadastroPessoas>(ctx, modulo);
                                   }};

inline std::unique_ptr<TfrmCadastroPessoas> openPessoas(CoreFixture& f, FakePicker& picker)
{
    auto w = open(kPessoas, f, picker);
    return std::unique_ptr<TfrmCadastroPessoas>(static_cast<TfrmCadastroPessoas*>(w.release()));
}

// As pessoas saem antes das tabelas dos cadastros (`resetCase`, o da suíte).
inline void resetPessoas(CoreFixture& f, const std::function<void()>& resetCase)
{
    f.db().action([](db::Transaction& tx) {
        tx.exec(QStringLiteral("DELETE FROM PESSOA_VEICULO"));
        tx.exec(QStringLiteral("DELETE FROM PESSOA_SERVICO"));
        tx.exec(QStringLiteral("DELETE FROM PESSOA"));
    });
    resetCase();
    f.db().exec(QStringLiteral("INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, 'MENSALISTA')"));
    usuarios::direitos(f.db(), f.dados().pGrupoUsuario.toInt(), 1, QStringLiteral("SSSS"));
}

}  // namespace regtest
