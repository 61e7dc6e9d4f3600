#include "dialogs/firstrun.h"
#include "ui_firstrun.h"

FirstRun::FirstRun(QWidget *parent, QString *mnemonicTarget, QString *privateKeyTarget)
    : QDialog(parent)
    , mnemonicTarget(mnemonicTarget)
    , privateKeyTarget(privateKeyTarget)
    , ui(new Ui::FirstRun)
{
    ui->setupUi(this);
}

FirstRun::~FirstRun()
{
    delete ui;
}

void FirstRun::importClickedSlot() {}
void FirstRun::newClickedSlot() {}
void FirstRun::privateClickedSlot() {}
void FirstRun::on_nextButton_pressed() {}
