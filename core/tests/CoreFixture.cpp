#include "core/tests/CoreFixture.h"

using namespace Qt::Literals::StringLiterals;

CoreFixture::CoreFixture() = default;

CoreFixture::~CoreFixture()
{
    drop();
}

bool CoreFixture::create(const QString& suiteName)
{
    if (!m_programDir.isValid()) {
        m_error = u"pasta temporária do programa indisponível"_s;
        return false;
    }
    if (!m_tdb.create(suiteName)) {
        m_error = m_tdb.error();
        return false;
    }
    m_dados = std::make_unique<TDados>(m_dialogs, m_clock);
    m_dados->setProgramDir(m_programDir.path());
    try {
        m_dados->conectar(m_tdb.params());
    } catch (const db::Error& e) {
        m_error = e.text();
        return false;
    }
    m_ctx = std::make_unique<AppContext>(*m_dados, m_dialogs, m_clock, m_processes);
    m_ctx->setPrintSink(&m_printSink);
    return true;
}

void CoreFixture::drop()
{
    m_ctx.reset();
    m_dados.reset();
    m_tdb.drop();
}

void CoreFixture::loginAdmin()
{
    const auto row = db().selectOne(
        u"SELECT ID_USUARIO, NOME_USUARIO, ID_GRUPO_USUARIO FROM USUARIO WHERE NOME_USUARIO = :N"_s,
        {{u"N"_s, m_tdb.adminName()}});
    if (!row)
        return;
    m_dados->pCodUsuario = row->text(u"ID_USUARIO");
    m_dados->pNomeUsuario = row->text(u"NOME_USUARIO");
    m_dados->pGrupoUsuario = row->text(u"ID_GRUPO_USUARIO");
}

std::unique_ptr<TDados> CoreFixture::secondStation()
{
    auto other = std::make_unique<TDados>(m_dialogs, m_clock);
    other->setProgramDir(m_programDir.path());
    other->conectar(m_tdb.params());
    return other;
}
