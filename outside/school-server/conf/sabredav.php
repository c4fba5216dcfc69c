<?php
// sabre/dav as a school's WebDAV server, for the tests, under PHP's built-in
// server: the folder DAV_ROOT below /dav/, behind Basic authentication with
// the logins of the htpasswd file DAV_USERS (SHA-512 crypt), its locks in
// DAV_LOCKS. The FSExt nodes keep dead properties in a ".sabredav" file of
// each folder, which they do not list.
require_once 'Sabre/autoload.php';

class SchoolLogins extends \Sabre\DAV\Auth\Backend\AbstractBasic
{
    protected function validateUserPass($user, $password)
    {
        $lines = file(getenv('DAV_USERS'), FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES);
        foreach ($lines as $line) {
            list($name, $hash) = explode(':', $line, 2);
            if ($name === $user && hash_equals($hash, crypt($password, $hash))) {
                return true;
            }
        }
        return false;
    }
}

$server = new \Sabre\DAV\Server(new \Sabre\DAV\FSExt\Directory(getenv('DAV_ROOT')));
$server->setBaseUri('/dav/');
$server->addPlugin(new \Sabre\DAV\Locks\Plugin(new \Sabre\DAV\Locks\Backend\File(getenv('DAV_LOCKS'))));
$server->addPlugin(new \Sabre\DAV\Auth\Plugin(new SchoolLogins(), getenv('DAV_REALM')));
$server->exec();
