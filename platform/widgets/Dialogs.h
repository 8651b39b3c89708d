#pragma once

#include <QFlags>
#include <QString>

class QDialog;
class QWidget;

// Tipo da caixa de mensagem (define o ícone e o título).
enum class DlgKind { Warning, Error, Information, Confirmation, Custom };

// Botões e resultados da caixa de mensagem.
enum class DlgButton { Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(DlgButtons, DlgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DlgButtons)

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Tudo o que o sistema mostra ao usuário em caixas modais passa por aqui, para
// que os testes possam observar e responder sem janelas de verdade.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Caixa simples de informação ou validação (o texto como está).
    virtual void info(const QString& text) = 0;
    // Caixa padrão de erro (falhas do banco que nenhuma rotina tratou).
    virtual void error(const QString& text) = 0;
    // Sim/Não com ícone de pergunta; "Não" é o padrão salvo defaultYes.
    virtual bool confirm(const QString& text, const QString& caption, bool defaultYes = false) = 0;
    // A caixa de mensagem própria do sistema: botões "Sim", "Não", "Cancelar" e
    // título pelo tipo. Devolve o ModalResult.
    virtual int messageDlg(const QString& text, DlgKind kind, DlgButtons buttons) = 0;
    // Mostra um diálogo modal e devolve o resultado (QDialog::exec em produção).
    virtual int execModal(QDialog& dialog) = 0;
};

// Implementação de produção sobre QMessageBox.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void info(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text, const QString& caption, bool defaultYes) override;
    int messageDlg(const QString& text, DlgKind kind, DlgButtons buttons) override;
    int execModal(QDialog& dialog) override;

private:
    QWidget* m_parent;
};

// Título da caixa própria por tipo: "Atenção", "Erro", "Informação", "Confirmação".
QString messageDlgTitle(DlgKind kind);

// Caixa de mensagem própria (a rotina comum MessageDlg), modal.
int MessageDlg(const QString& Mensagem, DlgKind aDlgType, DlgButtons aBotao, QWidget* parent = nullptr);
