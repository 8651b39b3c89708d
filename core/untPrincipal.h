#pragma once

#include "core/WindowOpener.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <map>

class AppContext;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMenuBar;
class QToolBar;

// Área MDI com a figura de fundo centrada e esticada na área cliente.
class MdiFundo : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setFundo(const QPixmap& pixmap);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void aplicaFundo();
    QPixmap m_fundo;
};

// Janela principal: menu dos módulos, barra lateral, área MDI e barra de
// status. A criação roda o login; sem login aceito o programa termina.
class TfrmPrincipal : public QMainWindow, public WindowOpener {
    Q_OBJECT
public:
    // O passo de login da criação: verdadeiro quando o login foi aceito. O
    // padrão mostra o "Controle de Acesso" por dialogs().execModal.
    using LoginStep = std::function<bool(TfrmPrincipal&)>;

    TfrmPrincipal(AppContext& ctx, const WindowFactories& factories, LoginStep login = {},
                  QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // Falso quando o login da criação não foi aceito: o programa termina.
    bool loginAceito() const { return m_loginAceito; }

    AppContext& ctx() const { return m_ctx; }
    QMenuBar* mnMenu() const;
    QMdiArea* mdiArea() const { return m_mdi; }

    QWidget* CriarJanela(const QString& FClass, int Modulo) override;
    bool AbrirModal(const QString& FClass, int Modulo, QWidget* Dono, const Preparo& prepara) override;
    std::unique_ptr<QWidget> CriarDialogo(const QString& FClass, int Modulo, QWidget* Owner) override;
    int ExecutarModal(const QString& FClass, QWidget* owner, const QVariantMap& properties) override;
    // A sub-janela MDI aberta da classe, ou nula.
    QMdiSubWindow* janelaAberta(const QString& FClass) const;

    // Mostra os itens que o grupo pode ver; cria (todos "S") os direitos dos
    // módulos que o grupo ainda não tem, numa transação por passada.
    void SetUsuarioMenuAccess(QWidget* Menu, const QString& IDGrupoUsuario, bool Ativa);
    void AtualizaStatus();

public Q_SLOTS:
    void FormShow();
    void FecharJanelas1Click();
    void MudarUsurio1Click();
    void AtualizarSistema1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaMenu();
    void montaBarraLateral();
    void iniciaMonitor();
    QString programFile() const;

    AppContext& m_ctx;
    WindowFactories m_factories;
    bool m_loginAceito = false;
    bool m_mostrada = false;
    MdiFundo* m_mdi;
    QMenuBar* m_direita;
    QToolBar* m_barraLateral;
    QAction* m_btnPessoas;
    QAction* m_btnEstacionamento;
    QLabel* m_pnlUsuario;
    QLabel* m_pnlBanco;
    std::map<QString, QPointer<QMdiSubWindow>> m_janelas;
};

// Login padrão da partida: o diálogo "Controle de Acesso".
bool loginSistema(TfrmPrincipal& principal);
