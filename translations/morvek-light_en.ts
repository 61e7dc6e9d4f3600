<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ChangePassword</name>
    <message>
        <source>Смена пароля</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Смена пароля кошелька</source>
        <translation>Change the wallet password</translation>
    </message>
    <message>
        <source>Текущий пароль</source>
        <translation>Current password</translation>
    </message>
    <message>
        <source>Новый пароль, минимально 6 символов</source>
        <translation>New password, at least 6 characters</translation>
    </message>
    <message>
        <source>Новый пароль еще раз</source>
        <translation>New password again</translation>
    </message>
    <message>
        <source>Сменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Текущий пароль введен не верно!</source>
        <translation>The current password is wrong.</translation>
    </message>
    <message>
        <source>Введенные пароли не совпадают!</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>Пароль слишком короткий, минимально 6 символов!</source>
        <translation>The password is too short: use at least 6 characters.</translation>
    </message>
    <message>
        <source>Пароль изменен. Теперь кошелек открывается только новым паролем.</source>
        <translation>Password changed. From now on only the new password opens the wallet.</translation>
    </message>
    <message>
        <source>Не удалось сохранить новый пароль. Пароль не изменен: кошелек открывается прежним паролем.</source>
        <translation>The new password could not be saved. The password is unchanged: the wallet opens with the old one.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Morvek Light: лёгкий кошелёк для монеты MVK, её токенов и NFT.</source>
        <translation>Morvek Light: a light wallet for the MVK coin, its tokens and NFTs.</translation>
    </message>
    <message>
        <source>Показать эту справку и выйти.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>Показать версию программы и выйти.</source>
        <translation>Show the program version and exit.</translation>
    </message>
    <message>
        <source>Лишний аргумент: %1
</source>
        <translation>Unexpected argument: %1
</translation>
    </message>
    <message>
        <source>Ссылка на оплату: окно отправки открывается заполненным по ней (в уже запущенном кошельке, если он есть). Отправляет только кнопка «Отправить».</source>
        <translation>A payment link: the send page opens filled in from it (in the wallet already running, if there is one). Only the «Send» button sends.</translation>
    </message>
    <message>
        <source>Не ссылка на оплату (mvk:…): %1
</source>
        <translation>Not a payment link (mvk:…): %1
</translation>
    </message>
</context>
<context>
    <name>Confirmation</name>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Contacts</name>
    <message>
        <source>Контакты</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Ваши контакты</source>
        <translation>Your contacts</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Недавние получатели</source>
        <translation>Recent recipients</translation>
    </message>
    <message>
        <source>В контакты</source>
        <translation>To contacts</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Импорт</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Enter или двойной щелчок подставляет адрес контакта в перевод</source>
        <translation>Enter or a double click puts the contact&apos;s address into the transfer</translation>
    </message>
    <message>
        <source>Имя контакта должно быть одной строкой от 1 до %1 знаков.</source>
        <translation>A contact&apos;s name must be one line of 1 to %1 characters.</translation>
    </message>
    <message>
        <source>Это адрес вашего кошелька, он не может быть контактом.</source>
        <translation>This is your wallet&apos;s own address; it cannot be a contact.</translation>
    </message>
    <message>
        <source>Этот адрес уже есть в контактах: «%1».</source>
        <translation>This address is already in your contacts: “%1”.</translation>
    </message>
    <message>
        <source>Не удалось сохранить контакты в файл %1.</source>
        <translation>The contacts could not be saved to the file %1.</translation>
    </message>
    <message>
        <source>Удалить контакт «%1»?
%2</source>
        <translation>Remove the contact “%1”?
%2</translation>
    </message>
    <message>
        <source>Не удалось сохранить контакты в файл %1. Проверьте, что папка доступна для записи и на диске есть место.</source>
        <translation>The contacts could not be saved to the file %1. Check that the folder is writable and the disk has room.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл %1.</source>
        <translation>The file %1 could not be opened.</translation>
    </message>
    <message>
        <source>Файл %1 не читается как список контактов: нужен файл CSV в UTF-8 со столбцами «Имя» и «Адрес», не больше %2 строк.</source>
        <translation>The file %1 cannot be read as a list of contacts: it must be a UTF-8 CSV file with the columns “Name” and “Address”, of at most %2 lines.</translation>
    </message>
    <message>
        <source>Добавлено контактов: %1. Пропущено повторов: %2. Отклонено строк: %3.</source>
        <translation>Contacts added: %1. Duplicates skipped: %2. Lines refused: %3.</translation>
    </message>
    <message>
        <source>Первая отклоненная строка: %1.</source>
        <translation>First refused line: %1.</translation>
    </message>
</context>
<context>
    <name>ContactsFile</name>
    <message>
        <source>Имя,Адрес</source>
        <translation>Name,Address</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Сохранить контакты</source>
        <translation>Save contacts</translation>
    </message>
    <message>
        <source>Открыть контакты</source>
        <translation>Open contacts</translation>
    </message>
</context>
<context>
    <name>ContactsModel</name>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
</context>
<context>
    <name>FirstRun</name>
    <message>
        <source>Первый запуск</source>
        <translation>First start</translation>
    </message>
    <message>
        <source>Создать новый кошелёк</source>
        <translation>Create a new wallet</translation>
    </message>
    <message>
        <source>Импортировать из мнемонической фразы</source>
        <translation>Restore from a recovery phrase</translation>
    </message>
    <message>
        <source>Мнемоническая фраза</source>
        <translation>Recovery phrase</translation>
    </message>
    <message>
        <source>Импортировать из приватного ключа</source>
        <translation>Import a private key</translation>
    </message>
    <message>
        <source>Приватный ключ</source>
        <translation>Private key</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Приватный ключ указан не верно!</source>
        <translation>This private key is not valid.</translation>
    </message>
    <message>
        <source>Неверная мнемоническая фраза!</source>
        <translation>This recovery phrase is not valid.</translation>
    </message>
</context>
<context>
    <name>HistoryExport</name>
    <message>
        <source>Сохранить историю</source>
        <translation>Save history</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Дата и время,Сумма,Единица,Тип,ID NFT,ID транзакции,Заметка</source>
        <translation>Date and time,Amount,Unit,Kind,NFT ID,Transaction ID,Note</translation>
    </message>
</context>
<context>
    <name>HistoryFilter</name>
    <message>
        <source>%1, заметка: %2</source>
        <translation>%1, note: %2</translation>
    </message>
</context>
<context>
    <name>HistoryMenu</name>
    <message>
        <source>Сохранить историю в файл CSV…</source>
        <translation>Save history as CSV…</translation>
    </message>
    <message>
        <source>Копировать ID транзакции</source>
        <translation>Copy transaction ID</translation>
    </message>
    <message>
        <source>Копировать сумму</source>
        <translation>Copy amount</translation>
    </message>
    <message>
        <source>Изменить заметку…</source>
        <translation>Edit note…</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Транзакция</source>
        <translation>Transaction</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Amount</translation>
    </message>
</context>
<context>
    <name>IncomingNotice</name>
    <message>
        <source>Получено %1</source>
        <translation>Received %1</translation>
    </message>
    <message>
        <source>Получено переводов: %1</source>
        <translation>%1 transfers received</translation>
    </message>
    <message>
        <source>и ещё: %1</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>Получен перевод</source>
        <translation>Transfer received</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Кошелёк Morvek Light</source>
        <translation>Morvek Light Wallet</translation>
    </message>
    <message>
        <source>0 токен(ов)</source>
        <translation>0 tokens</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>История транзакций</source>
        <translation>Transaction history</translation>
    </message>
    <message>
        <source>Получить</source>
        <translation>Receive</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Файл кошелька поврежден или не читается: %1. Файл не изменен. Восстановите его из резервной копии или удалите, чтобы создать новый кошелек.</source>
        <translation>The wallet file is damaged or cannot be read: %1. The file has not been changed. Restore it from a backup, or delete it to create a new wallet.</translation>
    </message>
    <message>
        <source>Пароль введен не верно!</source>
        <translation>Wrong password.</translation>
    </message>
    <message numerus="yes">
        <source>%n токен(ов)</source>
        <translation>
            <numerusform>%n token</numerusform>
            <numerusform>%n tokens</numerusform>
        </translation>
    </message>
    <message>
        <source>Сервис не принял приватный ключ. Проверьте, что он введен полностью.</source>
        <translation>The service did not accept the private key. Check that you entered all of it.</translation>
    </message>
    <message>
        <source>Сервис не принял мнемоническую фразу. Проверьте слова и их порядок.</source>
        <translation>The service did not accept the recovery phrase. Check the words and their order.</translation>
    </message>
    <message>
        <source>Не удалось сохранить кошелёк! Он будет доступен только до закрытия программы.</source>
        <translation>The wallet could not be saved! It stays available only until you close the program.</translation>
    </message>
    <message>
        <source>Не удалось сохранить историю в файл %1. Проверьте, что папка доступна для записи и на диске есть место.</source>
        <translation>Could not save the history to %1. Check that the folder is writable and the disk has free space.</translation>
    </message>
    <message>
        <source>История операций слишком длинная, чтобы её показать: баланс и история — из последнего принятого ответа.</source>
        <translation>The transaction history is too long to show: the balance and history are from the last answer that could be shown.</translation>
    </message>
    <message>
        <source>Сервис не смог создать кошелек. Попробуйте еще раз позже.</source>
        <translation>The service could not create a wallet. Please try again later.</translation>
    </message>
    <message>
        <source>В файле кошелька %1 больше одного кошелька. Открывается первый из них; остальные не изменены.</source>
        <translation>The wallet file %1 holds more than one wallet. The first of them opens; the others are left as they are.</translation>
    </message>
    <message>
        <source>Сохранение истории: %1 %</source>
        <translation>Saving the history: %1 %</translation>
    </message>
    <message>
        <source>Пока создавался этот кошелек, другой запуск программы сохранил в файле %1 свой кошелек %2. В файле может быть только один кошелек: открывается сохраненный, введите его пароль. Этот кошелек не сохранен.</source>
        <translation>While this wallet was being made, another run of the program stored its own wallet %2 in the file %1. The file can hold only one wallet: the stored one opens, enter its password. This wallet was not stored.</translation>
    </message>
    <message>
        <source>Поиск в истории</source>
        <translation>Search the history</translation>
    </message>
    <message>
        <source>Поиск: ID, сумма, заметка</source>
        <translation>Search: ID, amount, note</translation>
    </message>
    <message>
        <source>Какие переводы показать</source>
        <translation>Which transfers to show</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Токены</source>
        <translation>Tokens</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Токены: ещё не известно</source>
        <translation>Tokens: not known yet</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Текст сообщения</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>NftShowForm</name>
    <message>
        <source>NFT</source>
        <translation>NFT</translation>
    </message>
    <message>
        <source>Изображение NFT</source>
        <translation>NFT image</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Изображение NFT %1</source>
        <translation>NFT picture %1</translation>
    </message>
    <message>
        <source>%1 — больше не принадлежит кошельку</source>
        <translation>%1 — no longer in this wallet</translation>
    </message>
</context>
<context>
    <name>OfflineMark</name>
    <message>
        <source> — нет связи с сервисом</source>
        <translation> — no connection to the service</translation>
    </message>
    <message>
        <source>Баланс на %1</source>
        <translation>Balance as of %1</translation>
    </message>
    <message>
        <source> — нет связи с прокси</source>
        <translation> — no connection to the proxy</translation>
    </message>
</context>
<context>
    <name>Password</name>
    <message>
        <source>Первый запуск кошелька</source>
        <translation>Wallet setup</translation>
    </message>
    <message>
        <source>Необходимо создать надежный пароль!</source>
        <translation>Choose a strong password.</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Подтверждение пароля:</source>
        <translation>Confirm password:</translation>
    </message>
    <message>
        <source>Создать кошелек</source>
        <translation>Create wallet</translation>
    </message>
    <message>
        <source>Введенные пароли не совпадают!</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>Пароль слишком короткий, минимально 6 символов!</source>
        <translation>The password is too short: use at least 6 characters.</translation>
    </message>
</context>
<context>
    <name>Payment</name>
    <message>
        <source>Создана транзакция:
%1</source>
        <translation>Transaction created:
%1</translation>
    </message>
    <message>
        <source>Ошибка отправки монет! Попробуйте еще раз!</source>
        <translation>The coins could not be sent. Please try again.</translation>
    </message>
    <message>
        <source>Ответ сервиса не получен. Транзакция могла быть отправлена: проверьте историю, прежде чем повторить.</source>
        <translation>No answer from the service. The transaction may have been sent: check the history before you try again.</translation>
    </message>
    <message>
        <source>Неверно указана сумма!</source>
        <translation>The amount is not valid.</translation>
    </message>
    <message>
        <source>Сумма должна быть положительной и больше 0!</source>
        <translation>The amount must be greater than 0.</translation>
    </message>
    <message>
        <source>Сумма не должна быть меньше одного Сатоши!</source>
        <translation>The amount cannot be less than one satoshi.</translation>
    </message>
    <message>
        <source>Адрес не может быть пустой!</source>
        <translation>Enter an address.</translation>
    </message>
    <message>
        <source>Адрес указан не верно!</source>
        <translation>This address is not valid.</translation>
    </message>
    <message>
        <source>Ошибка отправки токена! Попробуйте еще раз!</source>
        <translation>The token could not be sent. Please try again.</translation>
    </message>
</context>
<context>
    <name>PaymentLink</name>
    <message>
        <source>ссылка длиннее %1 символов</source>
        <translation>the link is longer than %1 characters</translation>
    </message>
    <message>
        <source>это не ссылка mvk:</source>
        <translation>this is no mvk: link</translation>
    </message>
    <message>
        <source>адрес указан не верно</source>
        <translation>the address is wrong</translation>
    </message>
    <message>
        <source>ссылка требует неизвестного условия %1</source>
        <translation>the link requires an unknown condition %1</translation>
    </message>
    <message>
        <source>параметр %1 указан дважды</source>
        <translation>the parameter %1 is given twice</translation>
    </message>
    <message>
        <source>неверная кодировка параметра %1</source>
        <translation>the parameter %1 is wrongly encoded</translation>
    </message>
    <message>
        <source>сумма не указана</source>
        <translation>the amount is empty</translation>
    </message>
    <message>
        <source>сумма указана не верно</source>
        <translation>the amount is wrong</translation>
    </message>
    <message>
        <source>сумма должна быть больше нуля</source>
        <translation>the amount must be more than zero</translation>
    </message>
    <message>
        <source>токена %1 нет в кошельке</source>
        <translation>the wallet holds no token %1</translation>
    </message>
    <message>
        <source>в сумме больше %1 знаков после точки</source>
        <translation>the amount has more than %1 decimals</translation>
    </message>
    <message>
        <source>Ссылка на оплату не распознана: %1</source>
        <translation>The payment link was not accepted: %1</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Параметры</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Адрес сервиса кошелька</source>
        <translation>Wallet service address</translation>
    </message>
    <message>
        <source>Ключ доступа к сервису</source>
        <translation>Service access token</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Адрес сервиса курса</source>
        <translation>Rate service address</translation>
    </message>
    <message>
        <source>Адрес шлюза IPFS</source>
        <translation>IPFS gateway address</translation>
    </message>
    <message>
        <source>Прокси</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Пусто — как в системе, none — напрямую, socks5://127.0.0.1:9050 — через Tor.</source>
        <translation>Empty: as the system has it; none: direct; socks5://127.0.0.1:9050: through Tor.</translation>
    </message>
    <message>
        <source>Уведомлять о поступлениях</source>
        <translation>Notify of incoming payments</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As in the system</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске программы.</source>
        <translation>The language changes the next time the program starts.</translation>
    </message>
    <message>
        <source>Проверить соединение</source>
        <translation>Check connection</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>нет связи с прокси</source>
        <translation>no connection to the proxy</translation>
    </message>
    <message>
        <source>сертификат сервера не заслуживает доверия системы</source>
        <translation>the server certificate is not trusted by the system</translation>
    </message>
    <message>
        <source>нет ответа за %1 с</source>
        <translation>no answer within %1 s</translation>
    </message>
    <message>
        <source>нет связи</source>
        <translation>no connection</translation>
    </message>
    <message>
        <source>отказ (HTTP %1)</source>
        <translation>refused (HTTP %1)</translation>
    </message>
    <message>
        <source>ответ не читается (HTTP %1)</source>
        <translation>unreadable answer (HTTP %1)</translation>
    </message>
    <message>
        <source>отвечает</source>
        <translation>answers</translation>
    </message>
    <message>
        <source>ответ не похож на счет</source>
        <translation>the answer is not an account</translation>
    </message>
    <message>
        <source>счет получен, баланс %1 MVK</source>
        <translation>account received, balance %1 MVK</translation>
    </message>
    <message>
        <source>ответ не похож на курс</source>
        <translation>the answer is not a rate</translation>
    </message>
    <message>
        <source>%1 $ за MVK</source>
        <translation>%1 $ per MVK</translation>
    </message>
    <message>
        <source>Показать ключ доступа</source>
        <translation>Show access token</translation>
    </message>
    <message>
        <source>нужен адрес https://узел… (http:// — только для этого компьютера), без «?» и «#»</source>
        <translation>an address https://host… is needed (http:// only for this computer), without &quot;?&quot; and &quot;#&quot;</translation>
    </message>
    <message>
        <source>Адрес сервиса кошелька: %1.</source>
        <translation>Wallet service address: %1.</translation>
    </message>
    <message>
        <source>Ключ доступа к сервису: без пробелов и управляющих знаков.</source>
        <translation>Service access token: no spaces or control characters.</translation>
    </message>
    <message>
        <source>Адрес сервиса курса: %1.</source>
        <translation>Rate service address: %1.</translation>
    </message>
    <message>
        <source>Адрес шлюза IPFS: %1.</source>
        <translation>IPFS gateway address: %1.</translation>
    </message>
    <message>
        <source>Прокси: пусто (как в системе), none (напрямую), socks5://узел:порт или http://узел:порт.</source>
        <translation>Proxy: empty (as the system has it), none (direct), socks5://host:port or http://host:port.</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Скрыть ключ доступа</source>
        <translation>Hide access token</translation>
    </message>
    <message>
        <source>Проверка…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Сервис кошелька: %1. Курс: %2.</source>
        <translation>Wallet service: %1. Rate: %2.</translation>
    </message>
    <message>
        <source>Параметры сохранены. Следующий запрос уйдет уже с ними.</source>
        <translation>Preferences saved. The next request goes out with them.</translation>
    </message>
</context>
<context>
    <name>RecentRecipientsModel</name>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Раз</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>Последний платеж</source>
        <translation>Last payment</translation>
    </message>
</context>
<context>
    <name>SecretPassword</name>
    <message>
        <source>Пароль кошелька</source>
        <translation>Wallet password</translation>
    </message>
    <message>
        <source>Чтобы показать секрет кошелька, введите его пароль</source>
        <translation>Enter the wallet password to show its secret</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SendPage</name>
    <message>
        <source>ссылка на оплату другого токена</source>
        <translation>the link asks for another token</translation>
    </message>
    <message>
        <source>ссылка на оплату MVK, а не токена</source>
        <translation>the link asks for MVK, not for this token</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Запрос: %1</source>
        <translation>Request: %1</translation>
    </message>
</context>
<context>
    <name>SendReview</name>
    <message>
        <source>Проверьте перевод</source>
        <translation>Review the transfer</translation>
    </message>
    <message>
        <source>Проверьте перевод перед отправкой</source>
        <translation>Review the transfer before it is sent</translation>
    </message>
    <message>
        <source>Получатель</source>
        <translation>Recipient</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Подтвердить</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Получатель: %1. Сумма: %2.</source>
        <translation>Recipient: %1. Amount: %2.</translation>
    </message>
    <message>
        <source>Этот адрес похож на адрес «%1», на который вы уже платили, но это другой адрес. Проверьте его целиком.</source>
        <translation>This address looks like the address of “%1”, which you have paid before, but it is a different address. Check all of it.</translation>
    </message>
    <message>
        <source>Этот адрес:</source>
        <translation>This address:</translation>
    </message>
    <message>
        <source>Известный адрес:</source>
        <translation>Known address:</translation>
    </message>
    <message>
        <source>Сравнение адресов</source>
        <translation>Comparison of the addresses</translation>
    </message>
    <message>
        <source>Этот адрес: %1. Известный адрес: %2. Отличаются знаки: %3.</source>
        <translation>This address: %1. Known address: %2. Differing characters: %3.</translation>
    </message>
    <message>
        <source>Все равно отправить</source>
        <translation>Send anyway</translation>
    </message>
    <message>
        <source>Контакт: %1</source>
        <translation>Contact: %1</translation>
    </message>
    <message numerus="yes">
        <source>Вы уже платили на этот адрес: %n раз</source>
        <translation>
            <numerusform>You have paid this address before: %n time</numerusform>
            <numerusform>You have paid this address before: %n times</numerusform>
        </translation>
    </message>
    <message>
        <source>Первый платеж на этот адрес</source>
        <translation>First payment to this address</translation>
    </message>
</context>
<context>
    <name>ServiceSettings</name>
    <message>
        <source>Адрес сервиса кошелька, https://…, без «/» в конце.</source>
        <translation>Wallet service address, https://…, without a “/” at the end.</translation>
    </message>
    <message>
        <source>Ключ доступа к сервису кошелька: 40 шестнадцатеричных знаков.</source>
        <translation>Access key of the wallet service: 40 hexadecimal characters.</translation>
    </message>
    <message>
        <source>Адрес сервиса курса MVK, https://…, без «/» в конце.</source>
        <translation>Address of the MVK rate service, https://…, without a “/” at the end.</translation>
    </message>
    <message>
        <source>Адрес шлюза IPFS для картинок NFT, https://…, оканчивается на /ipfs/.</source>
        <translation>Address of the IPFS gateway for NFT pictures, https://…, ending in /ipfs/.</translation>
    </message>
    <message>
        <source>Уведомлять о входящих переводах: true или false.</source>
        <translation>Notify about incoming transfers: true or false.</translation>
    </message>
    <message>
        <source>Через сколько минут без действий кошелек блокируется: от 0 до 1440, 0 — никогда.</source>
        <translation>Minutes without input after which the wallet locks: 0 to 1440, 0 for never.</translation>
    </message>
    <message>
        <source>Скрывать суммы: true или false.</source>
        <translation>Hide amounts: true or false.</translation>
    </message>
    <message>
        <source>Настройки Morvek Light. Их можно задать в программе: «Настройки», «Параметры», или вписать здесь после «=».</source>
        <translation>Morvek Light settings. Set them in the program (Settings, Preferences), or write them here after &quot;=&quot;.</translation>
    </message>
    <message>
        <source>Прокси: пусто — как в системе, none — напрямую, socks5://127.0.0.1:9050 — через Tor, или http://узел:порт.</source>
        <translation>Proxy: empty for the system&apos;s, none for direct, socks5://127.0.0.1:9050 for Tor, or http://host:port.</translation>
    </message>
    <message>
        <source>Значение нельзя записать в файл настроек.</source>
        <translation>The value cannot be written to the settings file.</translation>
    </message>
    <message>
        <source>Файл настроек не читается: %1.</source>
        <translation>The settings file cannot be read: %1.</translation>
    </message>
    <message>
        <source>Не удалось записать файл настроек %1: %2.</source>
        <translation>Could not write the settings file %1: %2.</translation>
    </message>
    <message>
        <source>Показывать перевод для проверки перед каждой отправкой: true или false.</source>
        <translation>Show the transfer for review before every send: true or false.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Morvek Light Wallet v. 0.5 Beta (2023, Tarnex)</source>
        <translation>Morvek Light Wallet v. 0.5 Beta (2023, Tarnex)</translation>
    </message>
    <message>
        <source>Показать мнемоническую фразу</source>
        <translation>Show recovery phrase</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Мнемоническая фраза</source>
        <translation>Recovery phrase</translation>
    </message>
    <message>
        <source>Показать приватный ключ</source>
        <translation>Show private key</translation>
    </message>
    <message>
        <source>Приватный ключ</source>
        <translation>Private key</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сервис не смог показать мнемоническую фразу. Попробуйте еще раз позже.</source>
        <translation>The service could not show the recovery phrase. Please try again later.</translation>
    </message>
    <message>
        <source>Скрывать суммы</source>
        <translation>Hide amounts</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Сменить пароль</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Заблокировать кошелек</source>
        <translation>Lock wallet</translation>
    </message>
    <message>
        <source>Пароль введен не верно!</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Контакты</source>
        <translation>Contacts</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>адрес сервиса кошелька</source>
        <translation>wallet service address</translation>
    </message>
    <message>
        <source>адрес сервиса курса</source>
        <translation>rate service address</translation>
    </message>
    <message>
        <source>адрес шлюза IPFS</source>
        <translation>IPFS gateway address</translation>
    </message>
    <message>
        <source>Время до автоблокировки (lockAfterMinutes) должно быть целым числом минут от 0 до %1; пока кошелек блокируется через %2 минут без действий. Исправьте его в файле настроек: %3.</source>
        <translation>The time before the wallet locks itself (lockAfterMinutes) must be a whole number of minutes from 0 to %1; until then the wallet locks after %2 minutes without input. Correct it in the settings file: %3.</translation>
    </message>
    <message>
        <source>Не задан %1 (%2). Укажите его в параметрах программы или в файле настроек: %3.</source>
        <translation>The %1 (%2) is not set. Set it in the program&apos;s preferences or in the settings file: %3.</translation>
    </message>
    <message>
        <source>%1 (%2) должен начинаться с https:// (http:// допускается только для этого компьютера). Исправьте его в параметрах программы или в файле настроек: %3.</source>
        <translation>The %1 (%2) must begin with https:// (http:// is accepted only for this computer). Correct it in the program&apos;s preferences or in the settings file: %3.</translation>
    </message>
    <message>
        <source>Прокси (proxy) задан неверно: нужно пусто (как в системе), none (напрямую), socks5://узел:порт или http://узел:порт. Пока он не исправлен, программа ничего не отправляет. Исправьте его в параметрах программы или в файле настроек: %1.</source>
        <translation>The proxy (proxy) is set wrong: it must be empty (as the system has it), none (direct), socks5://host:port or http://host:port. Until it is corrected the program sends nothing. Correct it in the program&apos;s preferences or in the settings file: %1.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Preferences</translation>
    </message>
</context>
<context>
    <name>ShowNftForm</name>
    <message>
        <source>Токены NFT</source>
        <translation>NFTs</translation>
    </message>
    <message>
        <source>Изображения NFT</source>
        <translation>NFT pictures</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Загрузка изображения NFT</source>
        <translation>Loading the NFT picture</translation>
    </message>
    <message>
        <source>Изображение NFT %1</source>
        <translation>NFT picture %1</translation>
    </message>
</context>
<context>
    <name>ShowSend</name>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Укажите аддрес кошелька и сумму</source>
        <translation>Enter the recipient’s address and the amount</translation>
    </message>
    <message>
        <source>Адрес кошелька</source>
        <translation>Wallet address</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Недостаточно баланса!</source>
        <translation>Not enough balance.</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Отправка…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Выбрать из контактов</source>
        <translation>Choose from contacts</translation>
    </message>
    <message>
        <source>Контакты</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Вся сумма баланса</source>
        <translation>The whole balance</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>%1 MVK</source>
        <translation>%1 MVK</translation>
    </message>
</context>
<context>
    <name>ShowSendToken</name>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Укажите аддрес кошелька и сумму</source>
        <translation>Enter the recipient’s address and the amount</translation>
    </message>
    <message>
        <source>Адрес кошелька</source>
        <translation>Wallet address</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>У вас недостаточно бланаса токенов!</source>
        <translation>You do not have enough of this token.</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Отправка…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Выбрать из контактов</source>
        <translation>Choose from contacts</translation>
    </message>
    <message>
        <source>Контакты</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Вся сумма баланса</source>
        <translation>The whole balance</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Отправить %1</source>
        <translation>Send %1</translation>
    </message>
</context>
<context>
    <name>ShowTokenForm</name>
    <message>
        <source>Токен</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>Описание токена:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Короткое имя:</source>
        <translation>Symbol:</translation>
    </message>
    <message>
        <source>Контракт:</source>
        <translation>Contract:</translation>
    </message>
    <message>
        <source>Баланс:</source>
        <translation>Balance:</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Tokens</name>
    <message>
        <source>Токены</source>
        <translation>Tokens</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1, коллекция NFT</source>
        <translation>%1, NFT collection</translation>
    </message>
    <message>
        <source>Имя токена</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Balance</translation>
    </message>
</context>
<context>
    <name>Transaction</name>
    <message>
        <source>Транзация</source>
        <translation>Transaction</translation>
    </message>
    <message>
        <source>Данные транзакции</source>
        <translation>Transaction details</translation>
    </message>
    <message>
        <source>TX ID:</source>
        <translation>TX ID:</translation>
    </message>
    <message>
        <source>Сумма:</source>
        <translation>Amount:</translation>
    </message>
    <message>
        <source>Дата и время:</source>
        <translation>Date and time:</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Заметки недоступны: файл данных кошелька не читается</source>
        <translation>Notes are unavailable: the wallet&apos;s data file cannot be read</translation>
    </message>
    <message>
        <source>Заметка не сохранена: файл данных кошелька недоступен для записи. Проверьте, что на диске есть место.</source>
        <translation>The note was not saved: the wallet&apos;s data file cannot be written. Check that there is space on the disk.</translation>
    </message>
    <message>
        <source>Для чего был этот перевод</source>
        <translation>What this transfer was for</translation>
    </message>
</context>
<context>
    <name>Unit</name>
    <message>
        <source>%1 (токен)</source>
        <translation>%1 (token)</translation>
    </message>
    <message>
        <source>%1 (токен %2)</source>
        <translation>%1 (token %2)</translation>
    </message>
</context>
<context>
    <name>UnlockWallet</name>
    <message>
        <source>Разблокировка</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Введите пароль для разблокировки кошелька</source>
        <translation>Enter your password to unlock the wallet</translation>
    </message>
    <message>
        <source>Разблокировать</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Не введен пароль, минимально 6 символов!</source>
        <translation>Enter your password: at least 6 characters.</translation>
    </message>
</context>
<context>
    <name>WalletData</name>
    <message>
        <source>Файл данных кошелька поврежден или не читается: %1. Файл не изменен. Контакты, получатели и заметки недоступны, пока он не восстановлен; отправка работает как обычно.</source>
        <translation>The wallet&apos;s data file is damaged or cannot be read: %1. The file has not been changed. Contacts, recipients and notes are unavailable until it is restored; sending works as usual.</translation>
    </message>
</context>
<context>
    <name>WalletForm</name>
    <message>
        <source>Кошелек</source>
        <translation>Wallet</translation>
    </message>
    <message>
        <source>Ваш кошелек</source>
        <translation>Your wallet</translation>
    </message>
    <message>
        <source>QR-код для сканирования</source>
        <translation>QR code to scan</translation>
    </message>
    <message>
        <source>QR-код адреса</source>
        <translation>QR code of the address</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сумма (необязательно)</source>
        <translation>Amount (optional)</translation>
    </message>
    <message>
        <source>Назначение (необязательно)</source>
        <translation>Purpose (optional)</translation>
    </message>
    <message>
        <source>Ссылка на оплату</source>
        <translation>Payment link</translation>
    </message>
    <message>
        <source>Копировать ссылку</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>QR-код ссылки на оплату</source>
        <translation>QR code of the payment link</translation>
    </message>
    <message>
        <source>QR-код для этого адреса построить нельзя.</source>
        <translation>No QR code can be made for this address.</translation>
    </message>
</context>
</TS>
