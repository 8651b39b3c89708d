#pragma once

#include "core/AppContext.h"
#include "core/untDados.h"
#include "tests/support/CapturingPrintSink.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Programas iniciados (em vez de iniciá-los de verdade).
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start { QString program; QStringList arguments; };
    QList<Start> started;
    bool result = true;
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return result;
    }
};

// Uma estação de teste: banco novo da suíte, TDados conectado a ele, diálogos
// gravados, relógio parado e pasta do programa própria (Data.ini, Etiqueta.ini).
//
//   CoreFixture f;
//   void initTestCase() { QVERIFY2(f.create(u"test_x"_s), qPrintable(f.error())); }
//   void cleanupTestCase() { f.drop(); }
class CoreFixture {
public:
    CoreFixture();
    ~CoreFixture();

    bool create(const QString& suiteName);
    QString error() const { return m_error; }
    void drop();

    TestDatabase& database() { return m_tdb; }
    db::Db& db() { return m_dados->Conexao(); }
    TDados& dados() { return *m_dados; }
    AppContext& ctx() { return *m_ctx; }
    RecordingDialogs& dialogs() { return m_dialogs; }
    FakeClock& clock() { return m_clock; }
    RecordingProcessStarter& processes() { return m_processes; }
    CapturingPrintSink& printSink() { return m_printSink; }
    QString programDir() const { return m_programDir.path(); }

    // Sessão de um usuário logado (o administrador semeado por padrão).
    void loginAdmin();

    // Uma segunda estação sobre o mesmo banco (outro TDados, outra conexão).
    std::unique_ptr<TDados> secondStation();

private:
    TestDatabase m_tdb;
    RecordingDialogs m_dialogs;
    FakeClock m_clock;
    RecordingProcessStarter m_processes;
    CapturingPrintSink m_printSink;
    QTemporaryDir m_programDir;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<AppContext> m_ctx;
    QString m_error;
};
