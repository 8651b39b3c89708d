#pragma once

#include "common/DataIni.h"
#include "monitor/MonitorWindow.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QString>

// Data.ini que aponta para o banco da suíte.
inline DataIniConnection suiteConnection(const TestDatabase& tdb)
{
    return {QStringLiteral("localhost"), tdb.folder(), tdb.server().user, tdb.server().password};
}

// Janela do monitor num teste: sem bandeja, reconexão e liberações paradas
// (a não ser que o teste peça outro intervalo).
inline MonitorSettings quietMonitorSettings(const QString& programDir, int releasePollMs = 600000)
{
    MonitorSettings s;
    s.programDir = programDir;
    s.programFile = QCoreApplication::applicationFilePath();
    s.reconnectIntervalMs = 600000;
    s.releasePollIntervalMs = releasePollMs;
    s.trayAvailable = [] { return false; };
    return s;
}
