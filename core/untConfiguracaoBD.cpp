#include "core/untConfiguracaoBD.h"

#include "common/ConversionError.h"
#include "common/DataIni.h"
#include "common/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/widgets/Dialogs.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Letras digitadas viram maiúsculas (caixa "Usuário").
class UpperCaseEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        if (!t.isEmpty() && t != t.toUpper()) {
            insert(t.toUpper());
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

}  // namespace

TfrmConfiguracaoBD::TfrmConfiguracaoBD(TDados& dados, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_dados(dados)
{
    setObjectName(u"frmConfiguracaoBD"_s);
    setWindowTitle(u"Configuração do Banco de Dados"_s);

    rdgrpTipo = new QGroupBox(u"Este computador é..."_s, this);
    rdgrpTipo->setObjectName(u"rdgrpTipo"_s);
    m_servidor = new QRadioButton(u"Servidor"_s, rdgrpTipo);
    m_servidor->setObjectName(u"rdgrpTipo_Servidor"_s);
    m_estacao = new QRadioButton(u"Estação"_s, rdgrpTipo);
    m_estacao->setObjectName(u"rdgrpTipo_Estacao"_s);
    m_tipo = new QButtonGroup(this);
    m_tipo->addButton(m_servidor, 0);
    m_tipo->addButton(m_estacao, 1);
    auto* tipoLayout = new QHBoxLayout(rdgrpTipo);
    tipoLayout->addWidget(m_servidor);
    tipoLayout->addWidget(m_estacao);

    edtNomeServidor = new QLineEdit(this);
    edtNomeServidor->setObjectName(u"edtNomeServidor"_s);
    edtCaminhoBanco = new QLineEdit(this);
    edtCaminhoBanco->setObjectName(u"edtCaminhoBanco"_s);
    BitBtn4 = new QPushButton(u"..."_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    edtUsuario = new UpperCaseEdit(this);
    edtUsuario->setObjectName(u"edtUsuario"_s);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(u"edtSenha"_s);
    edtSenha->setEchoMode(QLineEdit::Password);
    BitBtn2 = new QPushButton(u"Testar conexão"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn3 = new QPushButton(u"Fechar"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn2->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
    BitBtn4->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Nome do Servidor"_s, this), 0, 0);
    grid->addWidget(edtNomeServidor, 0, 1, 1, 2);
    grid->addWidget(new QLabel(u"Caminho do Banco de Dados"_s, this), 1, 0);
    grid->addWidget(edtCaminhoBanco, 1, 1);
    grid->addWidget(BitBtn4, 1, 2);
    grid->addWidget(new QLabel(u"Usuário"_s, this), 2, 0);
    grid->addWidget(edtUsuario, 2, 1, 1, 2);
    grid->addWidget(new QLabel(u"Senha"_s, this), 3, 0);
    grid->addWidget(edtSenha, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(rdgrpTipo);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(m_tipo, &QButtonGroup::idClicked, this, [this](int) { rdgrpTipoClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmConfiguracaoBD::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmConfiguracaoBD::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmConfiguracaoBD::BitBtn3Click);

    // Os campos já vêm preenchidos ao criar, para quem inspeciona o diálogo
    // antes de mostrá-lo (e o showEvent não recarrega por cima do digitado).
    FormShow();
}

int TfrmConfiguracaoBD::tipo() const
{
    return m_tipo->checkedId();
}

void TfrmConfiguracaoBD::FormShow()
{
    DataIniConnection ini;
    const QString path = m_dados.dataIniPath();
    ini.server = LeIni(path, u"FIREBIRD"_s, u"Server"_s);
    ini.database = LeIni(path, u"FIREBIRD"_s, u"Database"_s);
    // Valor ilegível aparece vazio: o usuário digita de novo.
    try {
        ini.user = TDados::Decrypt(LeIni(path, u"FIREBIRD"_s, u"User"_s));
    } catch (const ConversionError&) {
    }
    try {
        ini.password = TDados::Decrypt(LeIni(path, u"FIREBIRD"_s, u"Password"_s));
    } catch (const ConversionError&) {
    }
    edtNomeServidor->setText(ini.server);
    edtCaminhoBanco->setText(ini.database);
    edtUsuario->setText(ini.user);
    edtSenha->setText(ini.password);
    const bool servidor = ini.server == u"Localhost";
    (servidor ? m_servidor : m_estacao)->setChecked(true);
    edtNomeServidor->setEnabled(!servidor);
}

void TfrmConfiguracaoBD::rdgrpTipoClick()
{
    if (m_tipo->checkedId() == 0) {
        edtNomeServidor->setEnabled(false);
        edtNomeServidor->setText(u"Localhost"_s);
    } else {
        edtNomeServidor->setEnabled(true);
    }
}

void TfrmConfiguracaoBD::BitBtn4Click()
{
    const QString start = edtCaminhoBanco->text().isEmpty() ? m_dados.programDir() : edtCaminhoBanco->text();
    const QString dir = QFileDialog::getExistingDirectory(this, u"Caminho do Banco de Dados"_s, start);
    if (!dir.isEmpty())
        edtCaminhoBanco->setText(dir);
}

void TfrmConfiguracaoBD::BitBtn2Click()
{
    // O embaralhador guarda só 8 bits por caractere e o leitor lê até 255
    // dígitos: o que não cabe não é gravado (ficaria ilegível).
    if (!DataIniStorable(edtUsuario->text()) || !DataIniStorable(edtSenha->text())) {
        m_dados.dialogs().info(u"Usuário ou senha com caractere não permitido ou com mais de 127 caracteres! "
                               "Tecle <ENTER>."_s);
        return;
    }
    DataIniConnection ini;
    ini.server = edtNomeServidor->text();
    ini.database = edtCaminhoBanco->text();
    ini.user = edtUsuario->text();
    ini.password = edtSenha->text();
    if (!writeDataIni(m_dados.dataIniPath(), ini)) {
        m_dados.dialogs().info(u"Não foi possível gravar o arquivo Data.ini! Verifique as permissões da pasta do programa."_s);
        return;
    }
    try {
        m_dados.Conectar();
        m_dados.dialogs().info(u"Conexão realizada com sucesso."_s);
    } catch (const db::Error& e) {
        m_dados.Conexao().close();
        m_dados.dialogs().info(TDados::falhaConexaoTexto(e.text()));
    } catch (const std::exception&) {
        m_dados.Conexao().close();
        m_dados.dialogs().info(TDados::falhaConexaoTexto({}));
    }
}

void TfrmConfiguracaoBD::BitBtn3Click()
{
    accept();
}
