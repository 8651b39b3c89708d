#pragma once

#include "platform/widgets/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Dialogs dos testes: registra cada caixa mostrada (tipo, título, texto,
// botão padrão) e responde com as respostas roteirizadas. Uma pergunta sem
// resposta roteirizada reprova o teste em andamento.
class RecordingDialogs : public Dialogs {
public:
    struct Record {
        QString call;          // "info", "error", "confirm", "messageDlg", "modal"
        QString text;
        QString caption;       // confirm: título; messageDlg: título do tipo; modal: objectName do diálogo
        DlgKind kind = DlgKind::Custom;
        DlgButtons buttons;
        bool defaultYes = false;
    };

    QList<Record> records;
    QList<bool> confirmAnswers;      // consumidas em ordem
    QList<int> messageDlgAnswers;    // consumidas em ordem (ModalResult)
    // Age sobre o diálogo modal (preenche, clica) e devolve o resultado. Sem
    // ele o diálogo é só registrado e fecha com Rejected.
    std::function<int(QDialog&)> modalHandler;

    void clear();
    QStringList texts() const;       // textos na ordem em que apareceram
    QString lastText() const;

    void info(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text, const QString& caption, bool defaultYes) override;
    int messageDlg(const QString& text, DlgKind kind, DlgButtons buttons) override;
    int execModal(QDialog& dialog) override;
};
