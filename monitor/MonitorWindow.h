#pragma once

#include "monitor/CameraClient.h"
#include "monitor/EquipmentLinks.h"
#include "monitor/GateService.h"
#include "monitor/MonitoringTable.h"
#include "monitor/ReleaseExecutor.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class Dialogs;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTableView;

namespace db {
class Db;
}

// O que muda entre a produção e os testes.
struct MonitorSettings {
    QString programDir;              // pasta do Data.ini
    QString programFile;             // o executável: data e hora no título
    int reconnectIntervalMs = 7000;
    int connectTimeoutMs = 3000;
    int releasePollIntervalMs = 3000;      // liberações manuais: espera depois de cada passada
    int releaseConnectTimeoutMs = 3000;    // conexão da liberação
    int cameraTransferTimeoutMs = 2000;    // retrato de cada câmera
    // Há área de notificação? Sem ela, "Minimizar" só minimiza a janela.
    std::function<bool()> trayAvailable;
    // Roda uma vez depois da conexão da partida (o programa atualiza o banco
    // aqui); um erro lançado vai ao "Log de Erros" e a partida continua.
    std::function<void(db::Db&)> afterConnect;
};

// A janela do monitor das catracas (frmPrincipal): painel de cima com
// "Iniciar Serviço" e "Minimizar", as páginas "Monitoramento" (a grade da
// tabela de monitoramento) e "Log de Erros", a barra de status com as três
// conexões e o ícone da área de notificação.
//
// Na criação: título, conexão com o banco pelo Data.ini da pasta do programa
// (na falha, a caixa "Ocorreu uma Falha na conexão com o Banco de Dados!",
// também registrada no "Log de Erros", e a partida continua) e o
// tmrVerificaStatus ligado, e o executor das liberações manuais (MyThread)
// ligado logo depois da conexão: o que o balcão enfileirou com o monitor
// parado sai na primeira passada. Os textos que chegam das conexões vão ao
// serviço da catraca (GateService), que decide, grava, fotografa e responde.
// Erros que nenhuma rotina tratou (banco, conversão)
// viram linhas do "Log de Erros": o monitor roda sem ninguém olhando.
class MonitorWindow : public QMainWindow {
    Q_OBJECT
public:
    MonitorWindow(db::Db& db, Dialogs& dialogs, Clock& clock, MonitorSettings settings,
                  QWidget* parent = nullptr);
    ~MonitorWindow() override;

    static QString connectionFailureText();

    EquipmentLinks& links() { return *m_links; }
    ReleaseExecutor& MyThread() { return *m_liberacoes; }
    // Os retratos das câmeras de um evento de entrada (ExecutarCamera).
    CameraClient& camera() { return *m_camera; }
    // As decisões de entrada e saída, ligadas às conexões na criação.
    GateService& gate() { return *m_gate; }
    MonitoringTable& Tabela() { return m_tabela; }
    void setMessageHandler(GateMessageHandler* handler) { m_links->setMessageHandler(handler); }
    const QString& pCaminhoFoto() const { return m_caminhoFoto; }
    bool conectado() const { return m_conectado; }

    // Linhas do "Log de Erros": uma linha como veio, ou um erro com data e hora.
    void appendLog(const QString& line);
    void logError(const QString& message);

    QSystemTrayIcon* CtiPrincipal() const { return m_tray; }
    QAction* SairdaAplicao1() const { return m_sair; }
    QLabel* statusPanel(Link link) const;
    QPlainTextEdit* mmLogErro() const { return m_log; }

public Q_SLOTS:
    void btbtnIniciaClick();
    void Button1Click() { HideApplication(); }
    void HideApplication();
    void ShowApplication();
    void RestaurarAplicao1Click() { ShowApplication(); }
    void ChangeStatusWindow();
    void CtiPrincipalDblClick();
    void SairdaAplicao1Click();
    void setLinkStatus(Link link, bool conectado);

Q_SIGNALS:
    // A janela fechou: o programa termina.
    void encerrar();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void FormCreate();
    void FormShow();
    void conectaBanco();
    void toTray();
    void fromTray();

    db::Db& m_db;
    Dialogs& m_dialogs;
    Clock& m_clock;
    MonitorSettings m_settings;
    MonitoringTable m_tabela;
    EquipmentLinks* m_links = nullptr;
    ReleaseExecutor* m_liberacoes = nullptr;
    CameraClient* m_camera = nullptr;
    std::unique_ptr<GateService> m_gate;
    QString m_caminhoFoto;
    bool m_conectado = false;
    bool m_shown = false;

    QPushButton* m_inicia = nullptr;
    QPushButton* m_minimizar = nullptr;
    QTabWidget* m_paginas = nullptr;
    QTableView* m_grade = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_status[3] = {};
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_restaurar = nullptr;
    QAction* m_sair = nullptr;
};
